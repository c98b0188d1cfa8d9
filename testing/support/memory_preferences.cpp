#include "testing/support/memory_preferences.h"

namespace qv::testing {

const qv::ui::PreferenceValue* MemoryPreferences::get(const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto found = values_.find({section, key});
    return found == values_.end() ? nullptr : &found->second;
}

void MemoryPreferences::set(const std::string& section, const std::string& key, qv::ui::PreferenceValue value) {
    std::lock_guard<std::mutex> hold(mutex_);
    values_.insert_or_assign({section, key}, std::move(value));
}

void MemoryPreferences::remove(const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> hold(mutex_);
    values_.erase({section, key});
}

}  // namespace qv::testing

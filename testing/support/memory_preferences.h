#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "prefs/store/preferences.h"

namespace qv::testing {

// The preference store's contract in memory, for tests of its readers.
class MemoryPreferences final : public qv::ui::Preferences {
public:
    const qv::ui::PreferenceValue* get(const std::string& section, const std::string& key) override;
    void set(const std::string& section, const std::string& key, qv::ui::PreferenceValue value) override;
    void remove(const std::string& section, const std::string& key) override;

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, qv::ui::PreferenceValue> values_;
};

}  // namespace qv::testing

#include "prefs/pc_store/pc_preferences.h"

#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "core/files/files.h"
#include "platform/pc/files/ensure_directory.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

namespace pcshell {
namespace {

constexpr double kSaveDelayMs = 200.0;
constexpr double kRetryDelayMs = 1000.0;
constexpr const char* kWriteFailed = "Tercih yazılamadı: ";
constexpr const char* kSharedFileName = "Tercih bölümü başka bir bölümün dosyasına düşüyor; bu çalışmada yazılmayacak: ";

// Section + LF + key, the key of a thread's copies of the values it read.
using GetCache = std::map<std::string, qv::ui::PreferenceValue>;

}  // namespace

PcPreferences::PcPreferences(std::string root) : root_(std::move(root)) {
    // A folder that cannot be made shows up later as failed writes.
    ensureDirectory(root_);
    writer_ = std::thread([this] { runWriter(); });
}

PcPreferences::~PcPreferences() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    // Changes whose 200 ms had not yet come are written before the store goes.
    try {
        flush();
    } catch (const std::exception& e) {
        pc::debugLog(std::string("Tercihler kapanışta yazılamadı: ") + e.what());
    }
}

const qv::ui::PreferenceValue* PcPreferences::get(const std::string& section, const std::string& key) {
    thread_local GetCache cache;
    thread_local std::string composite;
    composite.assign(section);
    composite += '\n';
    composite += key;

    std::lock_guard lock(dataMutex_);
    const PreferenceSection& values = loadSection(section);
    const auto found = values.find(key);
    if (found == values.end()) {
        cache.erase(composite);
        return nullptr;
    }
    const auto [slot, inserted] = cache.try_emplace(composite, found->second);
    if (!inserted) slot->second = found->second;
    return &slot->second;
}

void PcPreferences::set(const std::string& section, const std::string& key, qv::ui::PreferenceValue value) {
    std::lock_guard lock(dataMutex_);
    // Loading first keeps the keys already in the file when a section's
    // first use is a change.
    loadSection(section).insert_or_assign(key, std::move(value));
    markDirty(section);
}

void PcPreferences::remove(const std::string& section, const std::string& key) {
    std::lock_guard lock(dataMutex_);
    if (loadSection(section).erase(key) != 0) markDirty(section);
}

void PcPreferences::flush() {
    std::lock_guard flushing(flushMutex_);
    std::vector<std::pair<std::string, std::string>> texts;
    {
        std::lock_guard lock(dataMutex_);
        texts.reserve(dirty_.size());
        for (const std::string& section : dirty_) texts.emplace_back(section, serializeSection(section));
        dirty_.clear();
    }

    std::vector<std::string> failed;
    for (const auto& [section, text] : texts) {
        const std::string path = sectionPath(section);
        if (!writeFileAtomic(path, text)) {
            pc::debugLog(kWriteFailed + path);
            failed.push_back(section);
        }
    }
    if (failed.empty()) return;

    {
        std::lock_guard lock(dataMutex_);
        dirty_.insert(failed.begin(), failed.end());
    }
    {
        std::lock_guard lock(wakeMutex_);
        if (!stopping_) {
            const double retryAt = pc::nowMs() + kRetryDelayMs;
            if (saveDeadline_ <= 0 || saveDeadline_ > retryAt) saveDeadline_ = retryAt;
        }
    }
    wake_.notify_all();
}

std::string PcPreferences::serializeSection(const std::string& section) {
    std::lock_guard lock(dataMutex_);
    const auto found = sections_.find(section);
    return found == sections_.end() ? std::string() : pcshell::serializeSection(found->second);
}

std::string PcPreferences::sectionPath(const std::string& section) const {
    return root_ + "/" + sectionFileName(section);
}

PreferenceSection& PcPreferences::loadSection(const std::string& section) {
    const auto found = sections_.find(section);
    if (found != sections_.end()) return found->second;

    // From here on the section counts as loaded, whatever its file holds.
    PreferenceSection& values = sections_[section];
    const auto [owner, claimed] = fileOwners_.try_emplace(sectionFileName(section), section);
    if (!claimed) {
        memoryOnly_.insert(section);
        pc::debugLog(kSharedFileName + section + " (" + owner->second + ")");
        return values;
    }
    parseSection(readFile(sectionPath(section)), values);
    return values;
}

void PcPreferences::markDirty(const std::string& section) {
    if (memoryOnly_.contains(section)) return;
    dirty_.insert(section);
    {
        std::lock_guard lock(wakeMutex_);
        // Every change postpones the save to 200 ms after itself.
        saveDeadline_ = pc::nowMs() + kSaveDelayMs;
    }
    wake_.notify_all();
}

void PcPreferences::runWriter() {
    std::unique_lock lock(wakeMutex_);
    while (!stopping_) {
        if (saveDeadline_ <= 0) {
            wake_.wait(lock);
            continue;
        }
        const double remaining = saveDeadline_ - pc::nowMs();
        if (remaining > 0) {
            wake_.wait_for(lock, std::chrono::milliseconds(static_cast<std::int64_t>(remaining) + 1));
            continue;
        }
        saveDeadline_ = 0;
        lock.unlock();
        try {
            flush();
        } catch (const std::exception& e) {
            pc::debugLog(std::string("Tercih yazıcısı: ") + e.what());
        }
        lock.lock();
    }
}

}  // namespace pcshell

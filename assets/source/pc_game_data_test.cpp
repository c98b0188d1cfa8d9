#include "assets/source/pc_game_data.h"

#include "assets/source/layered_assets.h"
#include "prefs/store/preferences.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

// In-memory store; the file-backed store of the shell keeps the same contract.
class MemoryPreferences final : public qv::ui::Preferences {
public:
    const qv::ui::PreferenceValue* get(const std::string& section, const std::string& key) override {
        std::lock_guard lock(mutex_);
        const auto found = values_.find({section, key});
        return found == values_.end() ? nullptr : &found->second;
    }
    void set(const std::string& section, const std::string& key, qv::ui::PreferenceValue value) override {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign({section, key}, std::move(value));
    }
    void remove(const std::string& section, const std::string& key) override {
        std::lock_guard lock(mutex_);
        values_.erase({section, key});
    }

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, qv::ui::PreferenceValue> values_;
};

TEST(PcGameDataTest, LastZoneRoundTripsThroughThePreferences) {
    const pcshell::LayeredAssets assets({});
    MemoryPreferences preferences;
    pcshell::PcGameData data(&assets, preferences, "patch-folder");
    EXPECT_EQ(data.assets(), &assets);
    EXPECT_EQ(data.patchFolder(), "patch-folder");

    EXPECT_EQ(data.lastZone(21), 21);
    data.setLastZone(71);
    EXPECT_EQ(data.lastZone(21), 71);
    const qv::ui::PreferenceValue* stored = preferences.get("game-data", "last-zone");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, qv::ui::PreferenceValue(std::int32_t{71}));
}

TEST(PcGameDataTest, ValueOfAnotherKindCountsAsNotStored) {
    const pcshell::LayeredAssets assets({});
    MemoryPreferences preferences;
    const pcshell::PcGameData data(&assets, preferences, "");
    preferences.set("game-data", "last-zone", qv::ui::PreferenceValue(std::int64_t{71}));
    EXPECT_EQ(data.lastZone(21), 21);
    preferences.set("game-data", "last-zone", qv::ui::PreferenceValue(std::string("71")));
    EXPECT_EQ(data.lastZone(21), 21);
}

}  // namespace

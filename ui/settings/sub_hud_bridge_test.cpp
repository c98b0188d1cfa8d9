#include "ui/settings/sub_hud_bridge.h"

#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/record_loaders.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qv::ui::PreferenceValue;
using qv::ui::StoredValue;
using qv::ui::SubHudState;
using qv::ui::draft::LumoraSubHudBridge;

StoredValue text(std::string s) { return StoredValue(PreferenceValue(std::move(s))); }

constexpr std::array<bool, 7> kDefaults{true, true, true, true, true, true, true};

class SubHudBridge : public ::testing::Test {
protected:
    StoredValue stored() { return qv::ui::readZuzeRavodiPref(store, qv::ui::kSubHudStateKey); }
    void thirdWriter(const std::string& value) {
        store.set(qv::ui::kZuzeRavodiSection, qv::ui::kSubHudStateKey, value);
    }

    LumoraSubHudBridge::Host host() {
        LumoraSubHudBridge::Host h;
        h.switch0Changed = [this](const std::string& key, bool on) { heard.push_back(key + " 0=" + (on ? "1" : "0")); };
        h.switch6Changed = [this](const std::string& key, bool on) { heard.push_back(key + " 6=" + (on ? "1" : "0")); };
        h.refresh = [this](const std::string& key) { heard.push_back(key + " refresh"); };
        h.result = [this](int code) {
            results.push_back(code);
            throw std::runtime_error("the result listener's own failure is swallowed");
        };
        h.owns = [this] { return owner(); };
        return h;
    }

    qv::testing::TempDir dir;
    pcshell::PcPreferences store{dir.path().string()};
    std::vector<std::string> heard;
    std::vector<int> results;
    std::function<bool()> owner = [] { return true; };
    LumoraSubHudBridge bridge{store, "hp-mp", kDefaults, host()};
};

SubHudState placedAt(std::int32_t x, std::int32_t y, std::array<bool, 7> switches = kDefaults) {
    return SubHudState{switches, true, x, y, false};
}

TEST_F(SubHudBridge, AttachesToTheStoredStateOrToItsDefaults) {
    ASSERT_TRUE(bridge.attach());
    EXPECT_TRUE(bridge.active());
    EXPECT_EQ(bridge.state(), (SubHudState{kDefaults, false, 0, 0, false}));
    EXPECT_EQ(heard, (std::vector<std::string>{"hp-mp 0=1", "hp-mp 6=1"}));

    thirdWriter("2|0|1|500|600");
    heard.clear();
    ASSERT_TRUE(bridge.attach());
    EXPECT_EQ(bridge.state(), (SubHudState{{}, true, 500, 600, false}));
    EXPECT_EQ(heard, (std::vector<std::string>{"hp-mp 0=0", "hp-mp 6=0", "hp-mp refresh"}));
}

TEST_F(SubHudBridge, ARecordThatDoesNotDecodeLeavesTheBridgeInactive) {
    thirdWriter("2|3|1|-20|-40");
    EXPECT_FALSE(bridge.attach());
    EXPECT_FALSE(bridge.active());
    EXPECT_EQ(results, (std::vector<int>{7}));
    EXPECT_EQ(bridge.commit(placedAt(1, 2)), LumoraSubHudBridge::kStoredValueChanged);
    EXPECT_EQ(stored(), text("2|3|1|-20|-40"));
}

TEST_F(SubHudBridge, ACommitStoresTheStateAndTellsWhatChanged) {
    ASSERT_TRUE(bridge.attach());
    heard.clear();
    std::array<bool, 7> switches = kDefaults;
    switches[6] = false;
    EXPECT_EQ(bridge.commit(placedAt(100, 200, switches)), LumoraSubHudBridge::kPublished);
    EXPECT_EQ(stored(), text("2|63|1|100|200"));
    EXPECT_EQ(heard, (std::vector<std::string>{"hp-mp 6=0"}));
    EXPECT_EQ(bridge.generation(), 1u);
    EXPECT_EQ(bridge.commit(placedAt(100, 200, switches)), LumoraSubHudBridge::kUnchanged);
    EXPECT_TRUE(results.empty());

    // Another writer stored since: refused, a drag goes back to its start.
    thirdWriter("2|0|0|0|0");
    bridge.startDrag();
    bridge.dragTo(300, 300);
    EXPECT_EQ(bridge.commit(placedAt(300, 300)), LumoraSubHudBridge::kStoredValueChanged);
    EXPECT_EQ(bridge.state(), placedAt(100, 200, switches));
    EXPECT_EQ(stored(), text("2|0|0|0|0"));
    EXPECT_EQ(results, (std::vector<int>{4}));
}

TEST_F(SubHudBridge, AFailedCommitRestoresItsOwnWriteAndResets) {
    thirdWriter("2|127|1|10|20");
    ASSERT_TRUE(bridge.attach());
    heard.clear();
    owner = [] { return false; };
    EXPECT_EQ(bridge.commit(placedAt(30, 40, {})), LumoraSubHudBridge::kFailed);
    EXPECT_EQ(stored(), text("2|127|1|10|20"));
    EXPECT_EQ(bridge.state(), placedAt(10, 20));
    EXPECT_FALSE(bridge.active());
    EXPECT_EQ(results, (std::vector<int>{7}));
    // Told about the earlier state whatever changed, then the reset's refresh.
    EXPECT_EQ(heard, (std::vector<std::string>{"hp-mp 0=1", "hp-mp 6=1", "hp-mp refresh"}));
}

TEST_F(SubHudBridge, AFailedCommitKeepsAValueAnotherWriterStoredMeanwhile) {
    ASSERT_TRUE(bridge.attach());
    owner = [this] {
        thirdWriter("2|1|0|0|0");
        return false;
    };
    EXPECT_EQ(bridge.commit(placedAt(30, 40)), LumoraSubHudBridge::kFailed);
    EXPECT_EQ(stored(), text("2|1|0|0|0"));
    EXPECT_EQ(results, (std::vector<int>{7}));
}

TEST_F(SubHudBridge, APixelPositionIsNeverWritten) {
    ASSERT_TRUE(bridge.attach());
    EXPECT_EQ(bridge.commit(SubHudState{kDefaults, true, -20, -40, true}), LumoraSubHudBridge::kFailed);
    EXPECT_EQ(stored(), std::nullopt);
}

}  // namespace

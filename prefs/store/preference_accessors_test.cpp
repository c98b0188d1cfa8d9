#include "prefs/fallbacks/preference_fallbacks.h"
#include "prefs/game_settings/renderer.h"
#include "prefs/hidden_ui/hidden_ui_level.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/store/preference_defaults.h"
#include "prefs/store/preferences.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using qv::ui::PreferenceValue;

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

class Accessors : public ::testing::Test {
protected:
    std::int32_t storedInt(const std::string& section, const std::string& key) {
        const PreferenceValue* value = store.get(section, key);
        EXPECT_NE(value, nullptr) << section << "/" << key;
        return value != nullptr ? std::get<std::int32_t>(*value) : -1;
    }

    qv::testing::TempDir dir;
    pcshell::PcPreferences store{dir.path().string()};
};

TEST_F(Accessors, AnEmptyStoreReadsDefaultsAndFallbacks) {
    EXPECT_EQ(store.hudScale(), 100);
    EXPECT_EQ(store.buffSize(), 70);
    EXPECT_EQ(store.chatFont(), 10);
    EXPECT_EQ(store.infoFont(), 10);
    EXPECT_FLOAT_EQ(store.noticeSpeed(), 1.5f);
    EXPECT_EQ(store.postBlur(), 0);
    EXPECT_EQ(store.renderScale(8 * kGiB), 100);
    EXPECT_EQ(store.renderScale(4 * kGiB), 75);
    EXPECT_EQ(store.renderScale(4718592000ull), 75);
    EXPECT_EQ(store.renderScale(4718592001ull), 100);
    EXPECT_EQ(store.renderScale(0), 100);
    EXPECT_EQ(store.viewDistance(4 * kGiB), 260);
    EXPECT_EQ(store.distance("effect-distance"), 180);
    EXPECT_EQ(store.distance("merchant-distance"), 10);
    EXPECT_EQ(store.distance("no-such-distance"), 10);
    EXPECT_EQ(store.nicknameFont(true), 14);
    EXPECT_EQ(store.nicknameFont(false), 28);
    EXPECT_EQ(store.localHour(), 12);
    EXPECT_TRUE(store.itemGlow());
    EXPECT_TRUE(store.comboHelper());
    EXPECT_TRUE(store.maxAreaSkillRange());
    EXPECT_FALSE(store.pcGlBackend());
    EXPECT_EQ(store.tooltipFont(), 0);
    EXPECT_EQ(store.intOr("ui-fonts", "chat", 99), 10);
    EXPECT_EQ(store.intOr("ui-fonts", "info", 99), 99);
    EXPECT_EQ(store.narrationVoices(), (std::array<std::int32_t, 16>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    // Reading wrote nothing.
    store.flush();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(Accessors, StoredValuesOfAnotherKindCountAsMissing) {
    store.set("media-graphics", "hud-scale", true);
    store.set("media-graphics", "bloom", 2.5f);
    store.set("media-graphics", "sky", std::int32_t{0});
    store.set("ui-fonts", "chat", std::int64_t{12});
    store.set("ui-fonts", "notice-speed", std::string("20"));
    EXPECT_EQ(store.hudScale(), 100);
    EXPECT_EQ(store.intOr("media-graphics", "bloom", 7), 0);
    EXPECT_TRUE(qv::ui::prefBool(store, "media-graphics", "sky", false));
    EXPECT_EQ(store.chatFont(), 10);
    EXPECT_FLOAT_EQ(store.noticeSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(qv::ui::prefFloat(store, "camera-panel", "x", 0), 0.708854139f);
    EXPECT_EQ(qv::ui::prefString(store, "ui-fonts", "notice-speed", "x"), "20");
    EXPECT_EQ(qv::ui::prefString(store, "ui-fonts", "chat", "x"), "x");
}

struct RangeCase {
    const char* section;
    const char* key;
    std::int32_t stored;
    std::function<std::int32_t(qv::ui::Preferences&)> read;
    std::int32_t expected;
};

TEST_F(Accessors, GettersApplyTheirRanges) {
    using P = qv::ui::Preferences;
    const std::vector<RangeCase> cases{
        {"media-graphics", "hud-scale", 500, &P::hudScale, 150},
        {"media-graphics", "hud-scale", std::numeric_limits<std::int32_t>::min(), &P::hudScale, 70},
        {"ui-fonts", "chat", 3, &P::chatFont, 9},
        {"ui-fonts", "info", 40, &P::infoFont, 18},
        {"media-graphics", "buff-size", 10, &P::buffSize, 50},
        {"media-graphics", "merchant-size", 151, &P::merchantSize, 150},
        {"media-graphics", "party-opacity", 0, &P::partyOpacity, 35},
        {"media-graphics", "turn-speed", 1000, &P::turnSpeed, 200},
        {"media-graphics", "local-minute", 60, &P::localMinute, 59},
        {"media-graphics", "cape-wave-strength", 1, &P::capeWaveStrength, 25},
        {"media-graphics", "effect-distance", 5000, [](P& p) { return p.distance("effect-distance"); }, 1200},
        {"media-graphics", "weapon-distance", 5000, [](P& p) { return p.distance("weapon-distance"); }, 100},
        {"media-graphics", "merchant-distance", 1, [](P& p) { return p.distance("merchant-distance"); }, 5},
        {"media-graphics", "view-distance", 20, [](P& p) { return p.viewDistance(0); }, 180},
        {"media-graphics", "render-scale", 20, [](P& p) { return p.renderScale(0); }, 50},
        {"media-graphics", "grass-density", 101, &P::grassDensity, 100},
        {"media-graphics", "shadow-distance", 9, &P::shadowDistance, 3},
        {"media-graphics", "shadow-mode", -1, &P::shadowMode, 0},
        {"media-graphics", "teleport-effect", 2, &P::teleportEffect, 1},
        {"media-graphics", "full-detail-players", 5000, &P::fullDetailPlayers, 5000},
        {"game-ui", "death-notice", 4, &P::deathNotice, 3},
        {"game-ui", "kill-narration-volume", 11, &P::killNarrationVolume, 10},
        {"game-ui", "target-image", -3, &P::targetImage, 0},
        {"game-ui", "z-target-filter", 2, &P::zTargetFilter, 2},
        {"game-ui", "z-target-filter", 3, &P::zTargetFilter, 0},
        {"ui-fonts", "tooltip", 5, &P::tooltipFont, 9},
        {"ui-fonts", "tooltip", -2, &P::tooltipFont, 0},
        {"ui-fonts", "tooltip", 30, &P::tooltipFont, 18},
        {"ui-fonts", "nickname", 12, [](P& p) { return p.nicknameFont(true); }, 12},
        {"ui-fonts", "nickname", 12, [](P& p) { return p.nicknameFont(false); }, 20},
        {"ui-fonts", "mob-nickname", 12, [](P& p) { return p.mobNicknameFont(false); }, 16},
        {"ui-fonts", "notice-size", 200, &P::noticeSize, 112},
        {"ui-fonts", "target-name", 30, &P::targetNameFont, 18},
        {"ui-fonts", "clan", 5, &P::clanFont, 10},
        {"media-graphics", "cinematic-strength", 120,
         [](P& p) { return p.cinematicPercent("cinematic-strength"); }, 100},
    };
    for (const RangeCase& c : cases) {
        store.set(c.section, c.key, c.stored);
        EXPECT_EQ(c.read(store), c.expected) << c.key << " = " << c.stored;
        // The stored value is not corrected by reading it.
        EXPECT_EQ(storedInt(c.section, c.key), c.stored) << c.key;
    }
}

TEST_F(Accessors, StepSettersStoreTheClampedSum) {
    store.set("media-graphics", "hud-scale", std::int32_t{150});
    store.stepHudScale(+1);
    EXPECT_EQ(storedInt("media-graphics", "hud-scale"), 150);
    store.stepHudScale(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(storedInt("media-graphics", "hud-scale"), 70);

    store.set("media-graphics", "local-hour", std::int32_t{23});
    store.stepLocalHour(+1);
    EXPECT_EQ(storedInt("media-graphics", "local-hour"), 0);
    store.stepLocalHour(-1);
    EXPECT_EQ(storedInt("media-graphics", "local-hour"), 23);

    store.stepNoticeSizeOrSpeed(true, +1);
    EXPECT_EQ(storedInt("ui-fonts", "notice-speed"), 20);
    store.set("ui-fonts", "notice-speed", std::int32_t{25});
    store.stepNoticeSizeOrSpeed(true, +1);
    EXPECT_EQ(storedInt("ui-fonts", "notice-speed"), 25);
    store.stepNoticeSizeOrSpeed(false, -1);
    EXPECT_EQ(storedInt("ui-fonts", "notice-size"), 40);
    store.stepNoticeSizeOrSpeed(false, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(storedInt("ui-fonts", "notice-size"), 112);

    store.stepBuffSize(+5);
    EXPECT_EQ(storedInt("media-graphics", "buff-size"), 75);
    store.stepPartyOpacityOrSize(false, +5);
    EXPECT_EQ(storedInt("media-graphics", "party-opacity"), 95);
    store.stepPartyOpacityOrSize(true, -60);
    EXPECT_EQ(storedInt("media-graphics", "party-size"), 50);
    store.stepChatOrNicknameFont(true, -1, false);
    EXPECT_EQ(storedInt("ui-fonts", "nickname"), 27);
    store.stepChatOrNicknameFont(false, +1, true);
    EXPECT_EQ(storedInt("ui-fonts", "chat"), 11);
    store.stepNoticeTextOrMobNicknameFont(true, -5, true);
    EXPECT_EQ(storedInt("ui-fonts", "mob-nickname"), 10);
    store.stepNoticeTextOrMobNicknameFont(false, +2, true);
    EXPECT_EQ(storedInt("ui-fonts", "notice-text"), 28);
    store.setClanFont(99);
    EXPECT_EQ(storedInt("ui-fonts", "clan"), 36);
    store.setKillNarrationVolume(-4);
    EXPECT_EQ(storedInt("game-ui", "kill-narration-volume"), 0);
}

TEST_F(Accessors, PostBlurFollowsHdr) {
    store.setPostBlur(0);
    EXPECT_EQ(*store.get("media-graphics", "hdr"), PreferenceValue(false));
    EXPECT_EQ(storedInt("media-graphics", "post-blur"), 0);
    EXPECT_EQ(store.postBlur(), 0);
    store.set("media-graphics", "hdr", true);
    EXPECT_EQ(store.postBlur(), 50);
    store.setPostBlur(130);
    EXPECT_EQ(*store.get("media-graphics", "hdr"), PreferenceValue(true));
    EXPECT_EQ(store.postBlur(), 100);
}

TEST_F(Accessors, NarrationVoicesAreUsedWholeOrNotAtAll) {
    const std::array<std::int32_t, 16> allThree{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    store.set("game-ui", "narration-voices", std::string("0123456701234567"));
    EXPECT_EQ(store.narrationVoices(),
              (std::array<std::int32_t, 16>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}));
    for (const char* text : {"0123456781234567", "012345670123456", "01234567012345670", ""}) {
        store.set("game-ui", "narration-voices", std::string(text));
        EXPECT_EQ(store.narrationVoices(), allThree) << text;
    }
}

TEST_F(Accessors, CinematicGradePacksTheEnabledParts) {
    EXPECT_EQ(store.cinematicGrade(), 0u);
    store.set("media-graphics", "cinematic-world", true);
    store.set("media-graphics", "cinematic-strength", std::int32_t{60});
    store.set("media-graphics", "cinematic-tone", false);
    EXPECT_EQ(store.cinematicGrade(), 60u + (100ull << 16) + (100ull << 24) + (100ull << 32));
    store.set("media-graphics", "cinematic-chroma-strength", std::int32_t{-5});
    EXPECT_EQ(store.cinematicGrade(), 60u + (100ull << 24) + (100ull << 32));
    store.set("media-graphics", "cinematic-strength", std::int32_t{0});
    EXPECT_EQ(store.cinematicGrade(), 0u);
}

TEST_F(Accessors, ProcessWideFallbacksServeShadowDistanceAndMerchants) {
    qv::ui::PreferenceFallbacks& fallbacks = qv::ui::preferenceFallbacks();
    EXPECT_EQ(store.shadowDistance(), fallbacks.shadowDistance.load());
    fallbacks.shadowDistance = 3;
    fallbacks.merchantCharacters = true;
    EXPECT_EQ(store.shadowDistance(), 3);
    EXPECT_TRUE(store.merchantCharacters());
    fallbacks.shadowDistance = 1;
    fallbacks.merchantCharacters = false;
    EXPECT_FALSE(store.merchantCharacters());
}

struct PushedDistances {
    std::vector<std::array<int, 3>> distances;
    std::vector<int> hidden;
    std::vector<std::array<int, 2>> names;

    qv::ui::game_settings::Renderer renderer() {
        qv::ui::game_settings::Renderer r;
        r.distances = [this](int p, int w, int e) { distances.push_back({p, w, e}); };
        r.hiddenUi = [this](int level) { hidden.push_back(level); };
        r.nameDistances = [this](int p, int m) { names.push_back({p, m}); };
        return r;
    }
};

TEST_F(Accessors, HiddenUiTogglesItsBitsAndPushesTheDistances) {
    PushedDistances pushed;
    qv::ui::game_settings::Renderer renderer = pushed.renderer();

    store.setHiddenUi(renderer, 0x1);
    EXPECT_EQ(store.get("game-ui", "hidden"), nullptr);
    EXPECT_TRUE(pushed.distances.empty());

    // The defaults table's 7936 is not the starting point.
    store.setHiddenUi(renderer, 0x10000);
    EXPECT_EQ(storedInt("game-ui", "hidden"), 65536);
    EXPECT_EQ(qv::ui::hiddenUiLevel(store), 65536);
    store.set("media-graphics", "player-distance", std::int32_t{500});
    store.set("media-graphics", "mob-name-distance", std::int32_t{500});
    store.setHiddenUi(renderer, 0x10100);
    EXPECT_EQ(storedInt("game-ui", "hidden"), 256);
    ASSERT_EQ(pushed.distances.size(), 2u);
    EXPECT_EQ(pushed.distances.back(), (std::array<int, 3>{100, 75, 180}));
    EXPECT_EQ(pushed.hidden, (std::vector<int>{65536, 256}));
    EXPECT_EQ(pushed.names.back(), (std::array<int, 2>{100, 500}));

    store.set("game-ui", "hidden", std::string("256"));
    EXPECT_EQ(qv::ui::hiddenUiLevel(store), 0);
}

TEST_F(Accessors, AnEmptiedRendererCallableFailsAfterTheBitsAreStored) {
    qv::ui::game_settings::Renderer renderer;
    renderer.hiddenUi = nullptr;
    EXPECT_THROW(store.setHiddenUi(renderer, 0x100), std::bad_function_call);
    EXPECT_EQ(storedInt("game-ui", "hidden"), 0x100);
    // The untouched callables do nothing.
    qv::ui::game_settings::Renderer defaults;
    EXPECT_NO_THROW(store.pushDistances(defaults));
}

}  // namespace

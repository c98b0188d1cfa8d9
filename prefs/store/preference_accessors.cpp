#include "core/numeric/round.h"
#include "prefs/fallbacks/preference_fallbacks.h"
#include "prefs/game_settings/renderer.h"
#include "prefs/hidden_ui/hidden_ui_level.h"
#include "prefs/store/preference_defaults.h"
#include "prefs/store/preferences.h"

#include <algorithm>
#include <cstdint>

namespace qv::ui {
namespace {

const std::string kGraphics = "media-graphics";
const std::string kGameUi = "game-ui";
const std::string kFonts = "ui-fonts";

// Settings whose key the defaults table holds never reach the getter's own
// fallback; this value only documents that.
constexpr std::int32_t kTableHolds = 0;

// Memory sizes up to 4500 MiB count as a small machine.
constexpr std::uint64_t kSmallMemoryLimit = 4718592000ull;

struct Range {
    std::int32_t low;
    std::int32_t high;
};

std::int32_t clampTo(std::int64_t value, Range range) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, range.low, range.high));
}

bool smallMemory(std::uint64_t memoryBytes) { return memoryBytes >= 1 && memoryBytes <= kSmallMemoryLimit; }

constexpr Range kBuffSize{50, 125};
constexpr Range kMerchantSize{50, 150};
constexpr Range kPartySize{50, 125};
constexpr Range kPartyOpacity{35, 100};
constexpr Range kHudScale{70, 150};
constexpr Range kTurnSpeed{20, 200};
constexpr Range kChatFont{9, 18};
constexpr Range kNicknamePc{10, 36};
constexpr Range kNicknameWide{20, 36};
constexpr Range kMobNicknamePc{10, 36};
constexpr Range kMobNicknameWide{16, 36};
constexpr Range kNoticeText{18, 40};
constexpr Range kNoticeSize{32, 112};
constexpr Range kNoticeSpeedTenths{5, 25};
constexpr Range kClanFont{10, 36};
constexpr Range kTargetNameFont{10, 18};
constexpr Range kTooltipFont{9, 18};
constexpr Range kPercent{0, 100};

struct CinematicPart {
    const char* enabledKey;
    const char* strengthKey;
};

constexpr CinematicPart kCinematicParts[] = {
    {"cinematic-tone", "cinematic-tone-strength"},
    {"cinematic-chroma", "cinematic-chroma-strength"},
    {"cinematic-shadows", "cinematic-shadows-strength"},
    {"cinematic-highlights", "cinematic-highlights-strength"},
};

}  // namespace

// ---- media-graphics -------------------------------------------------------

std::int32_t Preferences::buffSize() { return clampTo(intOr(kGraphics, "buff-size", kTableHolds), kBuffSize); }

std::int32_t Preferences::merchantSize() {
    return clampTo(intOr(kGraphics, "merchant-size", kTableHolds), kMerchantSize);
}

std::int32_t Preferences::partySize() { return clampTo(intOr(kGraphics, "party-size", kTableHolds), kPartySize); }

std::int32_t Preferences::partyOpacity() {
    return clampTo(intOr(kGraphics, "party-opacity", kTableHolds), kPartyOpacity);
}

std::int32_t Preferences::hudScale() { return clampTo(intOr(kGraphics, "hud-scale", 100), kHudScale); }

std::int32_t Preferences::turnSpeed() { return clampTo(intOr(kGraphics, "turn-speed", 50), kTurnSpeed); }

std::int32_t Preferences::localHour() { return clampTo(intOr(kGraphics, "local-hour", 12), {0, 23}); }

std::int32_t Preferences::localMinute() { return clampTo(intOr(kGraphics, "local-minute", 0), {0, 59}); }

std::int32_t Preferences::capeWaveStrength() {
    return clampTo(intOr(kGraphics, "cape-wave-strength", kTableHolds), {25, 200});
}

std::int32_t Preferences::distance(const std::string& key) {
    const std::int32_t high = key == "effect-distance" ? 1200 : 100;
    const std::int32_t low = key == "merchant-distance" ? 5 : 10;
    return clampTo(intOr(kGraphics, key, preferenceDefaultInt(kGraphics.c_str(), key.c_str())), {low, high});
}

std::int32_t Preferences::viewDistance(std::uint64_t memoryBytes) {
    return clampTo(intOr(kGraphics, "view-distance", smallMemory(memoryBytes) ? 260 : 1200), {180, 1200});
}

std::int32_t Preferences::renderScale(std::uint64_t memoryBytes) {
    return clampTo(intOr(kGraphics, "render-scale", smallMemory(memoryBytes) ? 75 : 100), {50, 100});
}

std::int32_t Preferences::fullDetailPlayers() { return intOr(kGraphics, "full-detail-players", kTableHolds); }

std::int32_t Preferences::spriteDistance() { return intOr(kGraphics, "sprite-distance", kTableHolds); }

std::int32_t Preferences::spriteRefresh() { return intOr(kGraphics, "sprite-refresh", kTableHolds); }

std::int32_t Preferences::effectQualityDistance() { return intOr(kGraphics, "effect-quality-distance", kTableHolds); }

std::int32_t Preferences::animationLodDistance() { return intOr(kGraphics, "animation-lod-distance", kTableHolds); }

std::int32_t Preferences::grassDensity() {
    return clampTo(intOr(kGraphics, "grass-density", kTableHolds), kPercent);
}

bool Preferences::terrainGrass() { return prefBool(*this, kGraphics, "terrain-grass", false); }

bool Preferences::dynamicResolution() { return prefBool(*this, kGraphics, "dynamic-resolution", false); }

std::int32_t Preferences::postBlur() {
    const std::int32_t level = clampTo(intOr(kGraphics, "post-blur", kTableHolds), kPercent);
    if (level > 0) return level;
    // HDR without an explicit blur level still blurs a little.
    return prefBool(*this, kGraphics, "hdr", false) ? 50 : 0;
}

std::int32_t Preferences::shadows() { return intOr(kGraphics, "shadows", kTableHolds); }

std::int32_t Preferences::shadowDistance() {
    return clampTo(intOr(kGraphics, "shadow-distance", preferenceFallbacks().shadowDistance.load()), {0, 3});
}

std::int32_t Preferences::shadowMode() { return clampTo(intOr(kGraphics, "shadow-mode", 1), {0, 1}); }

std::int32_t Preferences::teleportEffect() {
    return clampTo(intOr(kGraphics, "teleport-effect", kTableHolds), {0, 1});
}

bool Preferences::itemGlow() { return prefBool(*this, kGraphics, "item-glow", true); }

bool Preferences::weaponEffects() { return prefBool(*this, kGraphics, "weapon-effects", true); }

bool Preferences::merchantCharacters() {
    return prefBool(*this, kGraphics, "merchant-characters", preferenceFallbacks().merchantCharacters.load());
}

bool Preferences::serverTime() { return prefBool(*this, kGraphics, "server-time", true); }

bool Preferences::showPriestDebuffIcons() { return prefBool(*this, kGraphics, "show-priest-debuff-icons", true); }

bool Preferences::cinematicWorld() { return prefBool(*this, kGraphics, "cinematic-world", false); }

std::int32_t Preferences::cinematicPercent(const std::string& key) {
    return clampTo(intOr(kGraphics, key, 100), kPercent);
}

bool Preferences::cinematicPartEnabled(const std::string& key) { return prefBool(*this, kGraphics, key, true); }

std::uint64_t Preferences::cinematicGrade() {
    if (!cinematicWorld()) return 0;
    const std::int32_t strength = cinematicPercent("cinematic-strength");
    if (strength == 0) return 0;
    std::uint64_t grade = static_cast<std::uint64_t>(strength);
    int shift = 8;
    for (const CinematicPart& part : kCinematicParts) {
        if (cinematicPartEnabled(part.enabledKey)) {
            grade |= static_cast<std::uint64_t>(cinematicPercent(part.strengthKey)) << shift;
        }
        shift += 8;
    }
    return grade;
}

bool Preferences::pcGlBackend() { return intOr(kGraphics, "pc-gl-backend", 0) == 1; }

void Preferences::stepBuffSize(std::int32_t step) {
    set(kGraphics, "buff-size", clampTo(std::int64_t{buffSize()} + step, kBuffSize));
}

void Preferences::stepMerchantSize(std::int32_t step) {
    set(kGraphics, "merchant-size", clampTo(std::int64_t{merchantSize()} + step, kMerchantSize));
}

void Preferences::stepPartyOpacityOrSize(bool size, std::int32_t step) {
    if (size) {
        set(kGraphics, "party-size", clampTo(std::int64_t{partySize()} + step, kPartySize));
    } else {
        set(kGraphics, "party-opacity", clampTo(std::int64_t{partyOpacity()} + step, kPartyOpacity));
    }
}

void Preferences::stepHudScale(std::int32_t step) {
    set(kGraphics, "hud-scale", clampTo(std::int64_t{hudScale()} + step, kHudScale));
}

void Preferences::stepTurnSpeed(std::int32_t step) {
    set(kGraphics, "turn-speed", clampTo(std::int64_t{turnSpeed()} + step, kTurnSpeed));
}

void Preferences::stepLocalHour(std::int32_t step) {
    // Wide arithmetic: the remainder follows truncating division as the
    // settings pane expects for its steps of one.
    const std::int64_t hour = (std::int64_t{localHour()} + step + 24) % 24;
    set(kGraphics, "local-hour", static_cast<std::int32_t>(hour));
}

void Preferences::setPostBlur(std::int32_t level) {
    const std::int32_t blur = clampTo(level, kPercent);
    set(kGraphics, "hdr", blur > 0);
    set(kGraphics, "post-blur", blur);
}

void Preferences::setItemGlow(bool on) { set(kGraphics, "item-glow", on); }

void Preferences::setWeaponEffects(bool on) { set(kGraphics, "weapon-effects", on); }

// ---- game-ui --------------------------------------------------------------

bool Preferences::buffBarLocked() { return prefBool(*this, kGameUi, "buff-bar-locked", false); }

bool Preferences::comboHelper() { return prefBool(*this, kGameUi, "combo-helper", false); }

std::int32_t Preferences::deathNotice() { return clampTo(intOr(kGameUi, "death-notice", 0), {0, 3}); }

bool Preferences::declineWhisper() { return prefBool(*this, kGameUi, "decline-whisper", false); }

bool Preferences::refuseParty() { return prefBool(*this, kGameUi, "refuse-party", false); }

bool Preferences::refuseTrade() { return prefBool(*this, kGameUi, "refuse-trade", false); }

bool Preferences::killNarration() { return prefBool(*this, kGameUi, "kill-narration", true); }

std::int32_t Preferences::killNarrationVolume() {
    return clampTo(intOr(kGameUi, "kill-narration-volume", 5), {0, 10});
}

std::array<std::int32_t, 16> Preferences::narrationVoices() {
    // Sixteen digits 0-7, one per slot; anything else, even a text valid in
    // part, selects voice 3 everywhere.
    const std::string text = prefString(*this, kGameUi, "narration-voices", std::string());
    std::array<std::int32_t, 16> voices{};
    const bool valid = text.size() == voices.size() &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '7'; });
    for (std::size_t i = 0; i < voices.size(); ++i) voices[i] = valid ? text[i] - '0' : 3;
    return voices;
}

bool Preferences::maxAreaSkillRange() { return prefBool(*this, kGameUi, "max-area-skill-range-v2", false); }

bool Preferences::rightClickZoom() { return prefBool(*this, kGameUi, "right-click-zoom", true); }

bool Preferences::enemyBadges() { return prefBool(*this, kGameUi, "enemy-badges", true); }

bool Preferences::ownVitals() { return prefBool(*this, kGameUi, "own-vitals", true); }

std::int32_t Preferences::targetImage() { return clampTo(intOr(kGameUi, "target-image", 0), {0, 4}); }

std::int32_t Preferences::zTargetFilter() {
    const std::int32_t filter = intOr(kGameUi, "z-target-filter", 0);
    return filter == 1 || filter == 2 ? filter : 0;
}

void Preferences::setBuffBarLocked(bool on) { set(kGameUi, "buff-bar-locked", on); }

void Preferences::setDeclineWhisper(bool on) { set(kGameUi, "decline-whisper", on); }

void Preferences::setRefuseParty(bool on) { set(kGameUi, "refuse-party", on); }

void Preferences::setRefuseTrade(bool on) { set(kGameUi, "refuse-trade", on); }

void Preferences::setKillNarration(bool on) { set(kGameUi, "kill-narration", on); }

void Preferences::setKillNarrationVolume(std::int32_t volume) {
    set(kGameUi, "kill-narration-volume", clampTo(volume, {0, 10}));
}

void Preferences::setMaxAreaSkillRange(bool on) { set(kGameUi, "max-area-skill-range-v2", on); }

void Preferences::setRightClickZoom(bool on) { set(kGameUi, "right-click-zoom", on); }

void Preferences::setHiddenUi(game_settings::Renderer& renderer, std::int32_t mask) {
    constexpr std::int32_t kHideableBits = 0x1FF00;
    if ((mask & kHideableBits) == 0) return;
    set(kGameUi, "hidden", hiddenUiLevel(*this) ^ mask);
    pushDistances(renderer);
}

void Preferences::pushDistances(game_settings::Renderer& renderer) {
    const std::int32_t effect = distance("effect-distance");
    const std::int32_t weapon = distance("weapon-distance");
    const std::int32_t player = distance("player-distance");
    // Empty callables throw on purpose here (see the declaration).
    renderer.distances(player, weapon, effect);
    renderer.hiddenUi(hiddenUiLevel(*this));
    const std::int32_t mobName = intOr(kGraphics, "mob-name-distance", kTableHolds);
    const std::int32_t playerName = intOr(kGraphics, "player-name-distance", kTableHolds);
    renderer.nameDistances(playerName, mobName);
}

// ---- ui-fonts -------------------------------------------------------------

std::int32_t Preferences::chatFont() { return clampTo(intOr(kFonts, "chat", kTableHolds), kChatFont); }

std::int32_t Preferences::infoFont() { return clampTo(intOr(kFonts, "info", chatFont()), kChatFont); }

std::int32_t Preferences::nicknameFont(bool pcLayout) {
    return clampTo(intOr(kFonts, "nickname", pcLayout ? 14 : 28), pcLayout ? kNicknamePc : kNicknameWide);
}

bool Preferences::nicknameFontBold() { return prefBool(*this, kFonts, "nickname-bold", true); }

std::int32_t Preferences::mobNicknameFont(bool pcLayout) {
    return clampTo(intOr(kFonts, "mob-nickname", pcLayout ? 14 : 28), pcLayout ? kMobNicknamePc : kMobNicknameWide);
}

std::int32_t Preferences::noticeTextFont() { return clampTo(intOr(kFonts, "notice-text", kTableHolds), kNoticeText); }

std::int32_t Preferences::noticeSize() { return clampTo(intOr(kFonts, "notice-size", kTableHolds), kNoticeSize); }

float Preferences::noticeSpeed() {
    // Stored in tenths.
    const float speed = static_cast<float>(intOr(kFonts, "notice-speed", kTableHolds)) / 10.0f;
    return std::clamp(speed, 0.5f, 2.5f);
}

std::int32_t Preferences::clanFont() { return clampTo(intOr(kFonts, "clan", 14), kClanFont); }

bool Preferences::clanFontBold() { return prefBool(*this, kFonts, "clan-bold", true); }

std::int32_t Preferences::targetNameFont() { return clampTo(intOr(kFonts, "target-name", 14), kTargetNameFont); }

std::int32_t Preferences::tooltipFont() {
    const std::int32_t size = intOr(kFonts, "tooltip", 0);
    return size < 1 ? 0 : clampTo(size, kTooltipFont);
}

bool Preferences::tooltipFontBold() { return prefBool(*this, kFonts, "tooltip-bold", false); }

bool Preferences::tooltipTransparent() { return prefBool(*this, kFonts, "tooltip-transparent", false); }

void Preferences::stepChatOrNicknameFont(bool nickname, std::int32_t step, bool pcLayout) {
    if (nickname) {
        set(kFonts, "nickname",
            clampTo(std::int64_t{nicknameFont(pcLayout)} + step, pcLayout ? kNicknamePc : kNicknameWide));
    } else {
        set(kFonts, "chat", clampTo(std::int64_t{chatFont()} + step, kChatFont));
    }
}

void Preferences::setNicknameFontBold(bool on) { set(kFonts, "nickname-bold", on); }

void Preferences::stepNoticeTextOrMobNicknameFont(bool mobNickname, std::int32_t step, bool pcLayout) {
    if (mobNickname) {
        set(kFonts, "mob-nickname",
            clampTo(std::int64_t{mobNicknameFont(pcLayout)} + step, pcLayout ? kMobNicknamePc : kMobNicknameWide));
    } else {
        set(kFonts, "notice-text", clampTo(std::int64_t{noticeTextFont()} + step, kNoticeText));
    }
}

void Preferences::stepNoticeSizeOrSpeed(bool speed, std::int32_t step) {
    if (speed) {
        const std::int32_t tenths = roundSaturated(noticeSpeed() * 10.0f);
        set(kFonts, "notice-speed", clampTo(std::int64_t{tenths} + 5 * std::int64_t{step}, kNoticeSpeedTenths));
    } else {
        set(kFonts, "notice-size", clampTo(std::int64_t{noticeSize()} + 8 * std::int64_t{step}, kNoticeSize));
    }
}

void Preferences::setClanFont(std::int32_t size) { set(kFonts, "clan", clampTo(size, kClanFont)); }

void Preferences::setClanFontBold(bool on) { set(kFonts, "clan-bold", on); }

void Preferences::stepTargetNameFont(std::int32_t step) {
    set(kFonts, "target-name", clampTo(std::int64_t{targetNameFont()} + step, kTargetNameFont));
}

}  // namespace qv::ui

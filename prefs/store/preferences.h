#pragma once

#include "prefs/store/preference_value.h"

#include <array>
#include <cstdint>
#include <string>

namespace qv::ui {

namespace game_settings {
struct Renderer;
}

// The settings store: typed values by section and key (UTF-8 byte strings).
// Implementations guard themselves; every operation may be called from any
// thread.
//
// The named accessors below work through get and set alone, so they serve
// every implementation. Each getter reads by the one rule of the preference
// code: the stored value when it has the setting's kind, else the built-in
// default when it has that kind, else the getter's own fallback, then the
// setting's range. A getter never writes, so a stored value out of range
// stays on disk as it was. Step setters read through the getter, add the
// step and store the result in the same range.
class Preferences {
public:
    virtual ~Preferences() = default;

    // The stored value, or null when nothing is stored. The pointer is only
    // good until the same thread asks again for the same pair: read it at once.
    virtual const PreferenceValue* get(const std::string& section, const std::string& key) = 0;
    // Stores the value; the store schedules its own save.
    virtual void set(const std::string& section, const std::string& key, PreferenceValue value) = 0;
    virtual void remove(const std::string& section, const std::string& key) = 0;

    // The generic int32 reader of the rule above, without a range.
    std::int32_t intOr(const std::string& section, const std::string& key, std::int32_t fallback);

    // "media-graphics"
    std::int32_t buffSize();
    std::int32_t merchantSize();
    std::int32_t partySize();
    std::int32_t partyOpacity();
    std::int32_t hudScale();
    std::int32_t turnSpeed();
    std::int32_t localHour();
    std::int32_t localMinute();
    std::int32_t capeWaveStrength();
    // "player-distance", "weapon-distance", "effect-distance", "merchant-distance".
    std::int32_t distance(const std::string& key);
    // Both take the machine's total memory in bytes (0 when unknown).
    std::int32_t viewDistance(std::uint64_t memoryBytes);
    std::int32_t renderScale(std::uint64_t memoryBytes);
    std::int32_t fullDetailPlayers();
    std::int32_t spriteDistance();
    std::int32_t spriteRefresh();
    std::int32_t effectQualityDistance();
    std::int32_t animationLodDistance();
    std::int32_t grassDensity();
    bool terrainGrass();
    bool dynamicResolution();
    std::int32_t postBlur();
    std::int32_t shadows();
    std::int32_t shadowDistance();
    std::int32_t shadowMode();
    std::int32_t teleportEffect();
    bool itemGlow();
    bool weaponEffects();
    bool merchantCharacters();
    bool serverTime();
    bool showPriestDebuffIcons();
    bool cinematicWorld();
    std::int32_t cinematicPercent(const std::string& key);
    bool cinematicPartEnabled(const std::string& key);
    // Overall strength in bits 0-7, then one byte each for tone, chroma,
    // shadows and highlights; 0 while the cinematic grade is off.
    std::uint64_t cinematicGrade();
    // True for the Direct3D 11 back-end.
    bool pcGlBackend();

    void stepBuffSize(std::int32_t step);
    void stepMerchantSize(std::int32_t step);
    void stepPartyOpacityOrSize(bool size, std::int32_t step);
    void stepHudScale(std::int32_t step);
    void stepTurnSpeed(std::int32_t step);
    void stepLocalHour(std::int32_t step);
    void setPostBlur(std::int32_t level);
    void setItemGlow(bool on);
    void setWeaponEffects(bool on);

    // "game-ui"
    bool buffBarLocked();
    bool comboHelper();
    std::int32_t deathNotice();
    bool declineWhisper();
    bool refuseParty();
    bool refuseTrade();
    bool killNarration();
    std::int32_t killNarrationVolume();
    // One voice 0..7 per narration slot.
    std::array<std::int32_t, 16> narrationVoices();
    bool maxAreaSkillRange();
    bool rightClickZoom();
    bool enemyBadges();
    bool ownVitals();
    std::int32_t targetImage();
    std::int32_t zTargetFilter();

    void setBuffBarLocked(bool on);
    void setDeclineWhisper(bool on);
    void setRefuseParty(bool on);
    void setRefuseTrade(bool on);
    void setKillNarration(bool on);
    void setKillNarrationVolume(std::int32_t volume);
    void setMaxAreaSkillRange(bool on);
    void setRightClickZoom(bool on);
    // Toggles the hidden-UI bits of the mask (bits 8-16 only count), then
    // pushes the distances. An emptied renderer callable throws
    // std::bad_function_call after the bits are stored: the options window's
    // switch commit catches it and puts the previous bits back.
    void setHiddenUi(game_settings::Renderer& renderer, std::int32_t mask);
    // Player, weapon and effect distance, the hidden-UI level and the two
    // name distances, into the renderer's first three callables.
    void pushDistances(game_settings::Renderer& renderer);

    // "ui-fonts"; the PC layout flag is true when the screen being laid out
    // is authored for the PC.
    std::int32_t chatFont();
    std::int32_t infoFont();
    std::int32_t nicknameFont(bool pcLayout);
    bool nicknameFontBold();
    std::int32_t mobNicknameFont(bool pcLayout);
    std::int32_t noticeTextFont();
    std::int32_t noticeSize();
    float noticeSpeed();
    std::int32_t clanFont();
    bool clanFontBold();
    std::int32_t targetNameFont();
    // 0 means the tooltip size follows the default.
    std::int32_t tooltipFont();
    bool tooltipFontBold();
    bool tooltipTransparent();

    void stepChatOrNicknameFont(bool nickname, std::int32_t step, bool pcLayout);
    void setNicknameFontBold(bool on);
    void stepNoticeTextOrMobNicknameFont(bool mobNickname, std::int32_t step, bool pcLayout);
    void stepNoticeSizeOrSpeed(bool speed, std::int32_t step);
    void setClanFont(std::int32_t size);
    void setClanFontBold(bool on);
    void stepTargetNameFont(std::int32_t step);

protected:
    Preferences() = default;
    Preferences(const Preferences&) = default;
    Preferences& operator=(const Preferences&) = default;
};

}  // namespace qv::ui

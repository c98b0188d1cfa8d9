#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace qv::ui::game_settings {

// The callables through which graphics, HUD and effect settings reach the 3D
// world and the HUD. The game UI fills them; the preference appliers and the
// settings pane call them in the order of the members. Every callable starts
// as one that does nothing, so a pane built without the game UI still works;
// one that was emptied on purpose throws std::bad_function_call when called.
struct Renderer {
    Renderer();

    std::function<void(int player, int weapon, int effect)> distances;
    std::function<void(int level)> hiddenUi;
    std::function<void(int playerName, int mobName)> nameDistances;
    std::function<void(bool)> maxAreaSkillRange;
    std::function<void(int)> capeWave;
    std::function<void(int brightness, int contrast, int saturation, int diffusion)> postEffects;
    std::function<void(int lightIntensity, int bloom)> lighting;
    std::function<void(bool sunlight, bool sky, bool clouds, bool dayCycle, int shadows, bool hdrOn, int postBlur)> sky;
    std::function<void(int fps, int textures)> fpsAndTextures;
    std::function<void(int scale, bool animationLod)> renderScale;
    std::function<void(int fullDetailPlayers, int spriteDistance, int spriteRefresh, int effectQualityDistance,
                       int animationLodDistance, bool dynamicResolution)>
        detail;
    std::function<void(int distance, float parameter)> viewDistance;
    std::function<void(bool)> lowerNova;
    std::function<void(int)> particleDensity;
    std::function<void(bool)> weaponEffects;
    std::function<void(bool)> itemGlow;
    std::function<void(bool on, int volume)> killNarration;
    std::function<void(const std::array<std::int32_t, 16>& voices)> narrationVoices;
    std::function<void(bool refuseParty, bool refuseTrade, int deathNotice, bool declineWhisper)> gameUiToggles;
    std::function<void(bool)> animatedUi;
    std::function<void(bool)> merchantCharacters;
    std::function<void(int)> localHour;
    std::function<void(int)> localMinute;
    std::function<void(int)> shadowDistance;
    std::function<void(int)> shadowMode;

    // Total physical memory in bytes (0 when unknown) and the display's
    // refresh rate in Hz, filled by the game UI from the platform.
    std::uint64_t memorySize = 0;
    float viewParameter = 60.0f;

    std::function<void(bool terrainGrass, int density)> grass;
};

}  // namespace qv::ui::game_settings

#include "prefs/game_settings/renderer.h"

namespace qv::ui::game_settings {

Renderer::Renderer()
    : distances([](int, int, int) {}),
      hiddenUi([](int) {}),
      nameDistances([](int, int) {}),
      maxAreaSkillRange([](bool) {}),
      capeWave([](int) {}),
      postEffects([](int, int, int, int) {}),
      lighting([](int, int) {}),
      sky([](bool, bool, bool, bool, int, bool, int) {}),
      fpsAndTextures([](int, int) {}),
      renderScale([](int, bool) {}),
      detail([](int, int, int, int, int, bool) {}),
      viewDistance([](int, float) {}),
      lowerNova([](bool) {}),
      particleDensity([](int) {}),
      weaponEffects([](bool) {}),
      itemGlow([](bool) {}),
      killNarration([](bool, int) {}),
      narrationVoices([](const std::array<std::int32_t, 16>&) {}),
      gameUiToggles([](bool, bool, int, bool) {}),
      animatedUi([](bool) {}),
      merchantCharacters([](bool) {}),
      localHour([](int) {}),
      localMinute([](int) {}),
      shadowDistance([](int) {}),
      shadowMode([](int) {}),
      grass([](bool, int) {}) {}

}  // namespace qv::ui::game_settings

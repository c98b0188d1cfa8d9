#include "ui/gameui/game_ui_platform.h"

namespace qv::ui {

GameUiPlatform::~GameUiPlatform() = default;

}  // namespace qv::ui

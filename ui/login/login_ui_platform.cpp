#include "ui/login/login_ui_platform.h"

namespace qv::ui {

LoginUiPlatform::~LoginUiPlatform() = default;

}  // namespace qv::ui

#include "ui/toolkit/ui_env.h"

namespace qv::ui {

bool UiEnv::isPc() const { return platformName == "pc"; }

}  // namespace qv::ui

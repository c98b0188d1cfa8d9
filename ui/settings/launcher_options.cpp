#include "ui/settings/launcher_options.h"

namespace qv::ui {

void LauncherOptions::onDraw(Canvas& /*canvas*/) {}

}  // namespace qv::ui

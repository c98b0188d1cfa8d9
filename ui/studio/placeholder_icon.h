#pragma once

#include <cstdint>

#include "ui/studio/studio.h"

namespace qv::ui {

class IconLoader;
class StudioView;

// The picture authored widgets show until their item's icon is loaded.
inline constexpr const char* kPlaceholderIconTexture = "live/ui/lumora/textures/ui/itemicon_noimage.webp";

// The widget-drawing hook of panels whose item icons come from a background
// loader (the automatic-upgrade panel, the reward panel): a widget whose
// sprite is the placeholder shows the loaded icon of `key` instead (its
// sprite's "crop" fractions of it); without one it is drawn the ordinary way,
// framed in red when the icon failed (crossed out too with `crossFailed`).
// Any other widget, and key 0, is drawn the ordinary way.
void drawPlaceholderIcon(StudioView& view, Canvas& canvas, const Studio::Widget& widget, const IconLoader& loader,
                         std::int64_t key, bool crossFailed);

}  // namespace qv::ui

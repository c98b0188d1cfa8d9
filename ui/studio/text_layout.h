#pragma once

#include <cstdint>
#include <string>

#include "ui/studio/studio.h"

namespace qv::ui {

// Lays an authored widget's text out in a rectangle and records it: one of
// four layouts chosen by the widget's overflow mode and the text (character
// wrapping, explicit lines, word wrapping with an ellipsis, or a single line
// condensed, shrunk, cut or clipped to fit), with the widget's font, shadow,
// outline and alignment. Measures through the Studio's drawing platform. A
// font size override of 0 or less means the widget's own size.
void layoutText(Studio& studio, Canvas& canvas, const Studio::Widget& widget, const std::string& text,
                const RectF* rect, std::uint32_t color, float fontSizeOverride);

// Draws the layers of a widget shape that `mask` names (1 the fill, 2 the
// stroke): a rectangle, a rounded rectangle ("roundRect") or an ellipse.
void drawWidgetDecoration(Canvas& canvas, const Studio::Shape& shape, const RectF& rect, int mask);

}  // namespace qv::ui

#pragma once

#include <map>
#include <string>

#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/rect.h"

namespace qv::core {
class AssetSource;
}

namespace qv::ui {

class Canvas;

// The classic look's framed window with a title bar, and the named UI
// pictures under "live/ui/" that classic panels draw. One per owner (the
// combat HUD, the login screen, notices ...); UI thread only.
class ClassicSkin {
public:
    // Neither is owned; both outlive the skin.
    ClassicSkin(const core::AssetSource& assets, Platform& platform);

    // The picture "live/ui/" + name, read and decoded once; a picture that
    // cannot be had is remembered as the empty Bitmap and never retried.
    Bitmap image(const std::string& name);
    Platform& platform() const { return platform_; }

    Paint paint;

private:
    const core::AssetSource& assets_;
    Platform& platform_;
    std::map<std::string, Bitmap> pictures_;
};

// The framed window: gradient body, two rims, the title bar and its centred
// title. Leaves the skin's paint with the title's settings.
void fillPanelGradient(ClassicSkin& skin, Canvas& canvas, const RectF& rect, const std::string& title);

// Three bright dashes running round the frame once every 2.4 s, drawn as
// lines with `paint` (whose stroke the caller prepared); marks the canvas animated.
void drawHighlightBorder(Paint& paint, Canvas& canvas, const RectF& rect, double seconds);

}  // namespace qv::ui

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/rect.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {

class LiveCanvas;
class Platform;
class Studio;

// One widget of a login layer that panel code talks to: a button, toggle,
// text, entry field or graphic. Shared between the layer's control list and
// the panel member that names it; the panel writes its flags and texts, the
// layer draws and hit-tests it.
struct NativeControl {
    enum Kind : std::int32_t { kText = 0, kButton = 1, kToggle = 2, kEntry = 3, kGraphic = 4 };

    std::string id;
    // The canvas whose screen holds the widget; null: the layer's own.
    std::shared_ptr<LiveCanvas> host;
    // A hosted control lies in this widget of the layer's screen, in the row
    // `rowFrame` of the slot `slotFrame` (both in the panel's legacy units).
    std::string slotId;
    RectF slotFrame;
    RectF rowFrame;
    // Design units, used when the widget is absent from the screen.
    RectF fallbackRect;
    std::int32_t kind = kText;
    std::string text;
    std::int32_t color = -1;
    // The colour also replaces the widget's authored colour.
    bool hasColor = false;
    float fontSize = 12;
    std::string fontFamily;
    bool bold = false;
    std::int32_t align = 1;  // 0 left, 1 centre, 2 right
    bool alignTop = false;
    bool ellipsize = false;
    bool fontBoundsLines = false;
    float padLeft = 0;
    float padRight = 0;
    bool shadow = false;
    float shadowRadius = 0;
    float shadowDx = 0;
    float shadowDy = 0;
    bool pressed = false;
    bool selected = false;
    bool toggled = false;
    bool enabled = true;
    bool visible = true;
    float alpha = 1.0f;
    std::function<void(Canvas&, const RectF&, const NativeControl&)> drawHook;
    std::function<void()> onClick;
};

// The surface every login-side panel is drawn on (the account form, the
// login notice, the server, selection and creation panels, the hair
// palette): one authored screen through its own live canvas, plus the
// controls the panel code binds. The layer lays the screen out for the
// surface size, draws widgets and controls in their states (normal, hover,
// pressed, selected, disabled) and turns touches into control clicks. It
// knows nothing of logins: panels and binders create and bind the controls,
// the login screen owns the layer and writes control state.
// UI thread only; click callbacks run synchronously inside onTouchEvent.
class LoginNativeLayer : public Surface {
public:
    struct DrawEntry {
        std::shared_ptr<NativeControl> control;  // null: draw the widget itself
        std::string widgetId;
    };

    // Every layer passes 1024 x 768 and fit mode 2, the hair palette 281 x 452.
    LoginNativeLayer(Studio& studio, Platform& platform, const std::string& screenName, float designWidth,
                     float designHeight, std::int32_t fitMode);
    ~LoginNativeLayer() override;

    void onDraw(Canvas& canvas) override;
    bool onTouchEvent(const TouchEvent& event) override;
    bool onKey(int key, bool ctrl, bool shift, bool repeat) override;
    bool passesThrough(float x, float y) override;
    bool onWheel(float x, float y, int delta) override;

    // Recomputes the design-to-pixel transform for the current surface size.
    void layoutScale();
    // The control's rectangle in design units of the layer's screen.
    RectF controlRect(const NativeControl& control);
    // In surface pixels, whole numbers, at least one pixel each way.
    RectF pixelRect(const NativeControl& control);
    // The widget's authored hit area inside pixelRect; empty while hidden.
    RectF hitRect(const NativeControl& control);
    bool isWidgetShown(const NativeControl& control);
    void drawControl(Canvas& canvas, NativeControl& control);
    void rebuildDrawList();
    // A cancel without pointers: drops a held press without a click.
    void cancelTouch();

    // Creates a control for a widget by the common rule (button 1, text 0,
    // other kinds 4; fallback rectangle at the design size; the widget's text
    // unless it is bound), appends it and returns it.
    std::shared_ptr<NativeControl> addControl(const std::string& widgetId);
    // Appends a control made by the panel itself.
    void appendControl(std::shared_ptr<NativeControl> control);

    Studio& studio() const { return studio_; }
    LiveCanvas& canvas() const { return *canvas_; }
    Platform& platform() const { return platform_; }

    float designWidth;
    float designHeight;
    std::int32_t fitMode;
    std::int32_t fixedWidth = 1;
    std::int32_t fixedHeight = 1;
    float scaleX = 1;
    float scaleY = 1;
    float offsetX = 0;
    float offsetY = 0;
    float layoutWidth = 1;
    float layoutHeight = 1;
    bool authored = false;
    std::vector<std::shared_ptr<NativeControl>> controls;
    std::function<void(Canvas&)> backdrop;
    std::vector<DrawEntry> drawList;
    std::int32_t controlCount = 0;
    std::int32_t builtCount = -1;
    std::int32_t builtGeneration = -1;
    std::shared_ptr<NativeControl> pressedControl;

private:
    void drawFallbackText(Canvas& canvas, const NativeControl& control, const RectF& r);

    Studio& studio_;
    Platform& platform_;
    std::shared_ptr<LiveCanvas> canvas_;
};

// floor(v + 0.5) in double precision; NaN gives 0, values beyond the int
// range saturate.
std::int32_t roundPixel(double value);

}  // namespace qv::ui

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/studio/studio.h"

namespace qv::ui {

// How a panel sees an authored screen: which screen, which sub-tree (under
// an anchor widget), how panel ids map onto screen ids (a prefix) and where
// the content lies in the panel (origin and scale). Through it a panel asks
// for rectangles, hit areas and texts, and draws widgets in their states.
// UI thread only; the view keeps its screen alive.
class StudioView {
public:
    using Hook = std::function<bool(Canvas&, const Studio::Widget&)>;
    using StateHook = std::function<std::string(const Studio::Widget&)>;
    using TextHook = std::function<std::optional<std::string>(const Studio::Widget& owner, const Studio::Widget&)>;
    using Filter = std::function<bool(const Studio::Widget&)>;

    StudioView(Studio& studio, const std::string& screenName, std::string anchor = {}, std::string prefix = {},
               std::optional<RectF> fixedRect = std::nullopt);
    // An already loaded screen (the live preview); StudioError "Missing
    // authored preview screen" for none.
    StudioView(Studio& studio, std::shared_ptr<Studio::Screen> screen);

    std::string resolveId(const std::string& panelId) const;
    bool isAnchorChild(const Studio::Widget& widget) const;
    RectF bounds() const;
    StudioView& place(float x, float y, float width, float height);
    RectF contentRect(const RectF& design) const;
    RectF widgetRectById(const std::string& id) const;
    // The shown widget's hit rectangle in the panel, else empty.
    RectF widgetRect(const std::string& id) const;
    static RectF pageRect(const Studio::Screen& screen);
    RectF anchoredRect(const std::string& id, float width, float height) const;
    // The widget's text with {key} placeholders filled from (key, value) pairs.
    std::string text(const std::string& id, const std::vector<std::string>& args = {}) const;

    // One widget in one state into `rect` (canvas coordinates, the whole widget).
    static void drawStateSprite(Studio& studio, Canvas& canvas, const Studio::Screen& screen,
                                const Studio::Widget& widget, const RectF& rect, const std::optional<std::string>& text,
                                const std::optional<std::string>& state, std::uint32_t color,
                                const Studio::Sprite* spriteOverride, bool drawText, const Paint* spriteExtra,
                                bool keepText);
    // One widget fitted into a target rectangle.
    static void drawWidgetAt(Studio& studio, Canvas& canvas, const Studio::Screen& screen, const Studio::Widget& widget,
                             const RectF& target, const std::optional<std::string>& text,
                             const std::optional<std::string>& state, std::uint32_t color,
                             const Studio::Sprite* spriteOverride, bool textUnscaled, const Paint* spriteExtra);
    // Only the frame (stroke and contour) of a widget fitted into a target.
    static void drawWidgetFramed(Studio& studio, Canvas& canvas, const Studio::Screen& screen,
                                 const Studio::Widget& widget, const RectF& target,
                                 const std::optional<std::string>& state);

    void drawById(Canvas& canvas, const std::string& id, const std::optional<std::string>& text = std::nullopt,
                  const std::optional<std::string>& state = std::nullopt);
    void drawWithText(Canvas& canvas, const std::string& id, const std::optional<std::string>& state,
                      const std::vector<std::string>& args);
    void draw(Canvas& canvas, const Hook& hook);
    void drawStateWidget(Canvas& canvas, const StateHook& stateHook, const TextHook& textHook, const Filter& filter);
    void drawInRect(Canvas& canvas, const std::string& id, const RectF& rect);
    void drawTextInRect(Canvas& canvas, const std::string& id, const std::string& text, const RectF& rect,
                        std::uint32_t color);
    void drawWidget(Canvas& canvas, const std::string& id, const std::optional<std::string>& text, float width,
                    float height, std::uint32_t color, bool useColor);

    Studio& studio() const { return studio_; }
    const std::shared_ptr<Studio::Screen>& screen() const { return screen_; }

    std::string anchor;
    std::string prefix;
    std::optional<RectF> fixedRect;
    float originX = 0;
    float originY = 0;
    float scaleX = 1;
    float scaleY = 1;
    float contentWidth = 0;
    float contentHeight = 0;

private:
    float layoutWidth() const;
    float layoutHeight() const;
    bool shown(const Studio::Widget& widget) const;
    // Saves, translates and scales the canvas to the content, with the text
    // density divided by the scale; undone by the returned guard.
    class ContentScope;

    Studio& studio_;
    std::shared_ptr<Studio::Screen> screen_;
};

std::unique_ptr<StudioView> makeStudioView(Studio& studio, const std::string& screenName);

}  // namespace qv::ui

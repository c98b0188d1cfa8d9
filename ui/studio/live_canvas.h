#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/studio/studio.h"
#include "ui/toolkit/fnv_hash.h"

namespace qv::ui {

// Binds a panel's own drawing code to one authored screen of the Studio,
// addressed by the screen's name. For every element the panel draws it
// passes the widget id and the rectangle its own code would use; the live
// canvas answers from the screen: whether the widget is shown, where it lies
// now, which text it carries, whether the author changed it, and it draws
// authored widgets and the author's "custom." decorations at their depth.
// It owns no screen data: everything is read from the Studio's cache on each
// call, so a reloaded screen takes effect on the next frame.
// UI thread only; no locking (the caches are plain members).
class LiveCanvas {
public:
    using Content = std::function<void(Canvas&)>;

    LiveCanvas(Studio& studio, std::string screenName);
    virtual ~LiveCanvas() = default;
    LiveCanvas(const LiveCanvas&) = delete;
    LiveCanvas& operator=(const LiveCanvas&) = delete;

    // The rectangle in which the element is drawn, in the caller's
    // coordinates: the classic rectangle for an unknown or unmoved widget,
    // else the authored rectangle carried by the transform that maps the
    // widget's legacy rectangle onto the classic one.
    virtual RectF rectFor(const std::string& id, const RectF& classicRect);

    // StudioError "UI Studio: unknown screen " + name when the index lacks it.
    Studio::Screen& screen() const;
    // The screen's entry of the index's "screens"; StudioError
    // "UI Studio: contract " + name when there is none.
    const core::json::Value& contract() const;
    // A missing widget counts as visible, so classic drawing goes on for ids
    // the author removed or never placed.
    bool isVisible(const std::string& id) const;
    // Empty when hidden, else rectFor clipped to the widget's hit area.
    RectF widgetRectAt(const std::string& id, const RectF& classicRect);
    // The authored text of an unbound widget with a text key, else the fallback.
    std::string text(const std::string& id, const std::string& fallback) const;
    // Whether the author changed the widget away from its classic form;
    // cached per id until the screen object or its change counter moves.
    bool isAuthored(const std::string& id);

    // Activates the screen's placement and draws the custom widgets up to this widget's depth.
    void bindWidget(Canvas& canvas, const std::string& id);
    // An element drawn from the screen when the author styled it (or it is an
    // interactive widget), else by `fallback` in classic coordinates mapped
    // onto the element's rectangle. `text` empty means no caption.
    void drawAuthored(Canvas& canvas, const std::string& id, const RectF& classicRect,
                      const std::optional<std::string>& text, const std::string& state, const Content& fallback);
    // Draws the custom widgets not drawn yet, then forgets which were drawn.
    void clearBindings(Canvas& canvas);

    Studio& studio() const { return studio_; }
    const std::string& screenName() const { return screenName_; }

    bool drawCustom = true;

private:
    void drawCustomUpTo(Canvas& canvas, std::int32_t order);
    bool differsFromLegacy(const std::string& id) const;

    Studio& studio_;
    std::string screenName_;
    std::int64_t seenGeneration_ = -1;
    const Studio::Screen* seenScreen_ = nullptr;
    std::unordered_map<std::string, bool, Fnv1aHash, std::equal_to<>> authoredCache_;
    std::unordered_map<std::string, std::vector<float>, Fnv1aHash, std::equal_to<>> legacyRectCache_;
    std::set<std::string> drawnCustom_;
};

}  // namespace qv::ui

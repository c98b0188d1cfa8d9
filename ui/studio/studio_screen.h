#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json/value.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_widget.h"

namespace qv::ui {

// One authored screen: its widgets (by uid, in authored order and sorted by
// "z"), its texts, its design size and the placement it asks its surface to
// take. Rectangles are in design units, left, top, right, bottom; nothing is
// cached, so a screen reloaded in place takes effect on the next query.
// UI thread only once built.
class Studio::Screen {
public:
    struct Placement {
        bool present = false;
        std::array<float, 2> anchor{};
        std::array<float, 2> pivot{};
        std::array<float, 2> offset{};
        std::array<float, 2> offsetDelta{};
        float maxHeight = 0;
        float scale = 1;
        bool pixels = false;
        bool widthScreen = false;
        bool heightScreen = false;
    };

    // Builds and checks the whole screen (every StudioError of widgets, the
    // layout, the contract and the caption owners).
    Screen(const std::string& id, const core::json::Value& layout, const core::json::Value& texts,
           const core::json::Value& contract, const std::string& platform);

    const Widget* find(std::string_view uid) const;
    // StudioError id + ": unknown widget " + uid when there is none.
    const Widget& widget(std::string_view uid) const;

    // The widget's absolute rectangle laid out at width x height (through its
    // parent chain, with anchors, pivots and stretch).
    RectF rectOf(const Widget& widget, float width, float height) const;
    RectF rectOf(std::string_view uid, float width, float height) const { return rectOf(widget(uid), width, height); }
    // The hit rectangle (rect plus "hit") laid out at width x height.
    RectF rectWithOffset(const Widget& widget, float width, float height) const;
    // The hit rectangle at the design size when the widget is shown, else empty.
    RectF visibleRect(std::string_view uid) const;
    // The hit area mapped into `target`, which stands for the whole widget.
    RectF clipToWidget(const Widget& widget, const RectF& target) const;
    // Hands the authored placement to the surface drawing on this thread.
    void activate() const;
    // The action code of the topmost visible "custom." widget under a point.
    std::int32_t customAt(float x, float y) const;
    // The widget's text for a state; empty when the texts lack it.
    std::string text(const Widget& widget, const std::string& state) const;
    // The text with its {name} placeholders filled from (name, value) pairs.
    std::string textWithArgs(std::string_view uid, const std::string& state,
                             const std::vector<std::string>& args) const;
    // The button whose state a caption layer follows, else the widget itself.
    const Widget& captionOwner(const Widget& widget) const;

    std::string id;
    std::string adapter;
    core::json::Value texts;
    float designWidth = 0;
    float designHeight = 0;
    Placement placement;
    std::uint64_t changeCounter = 0;
    std::vector<std::pair<std::string, std::shared_ptr<Widget>>> authored;
    std::vector<std::shared_ptr<Widget>> byZ;

private:
    RectF rectAt(const Widget& widget, float width, float height, std::size_t depth) const;

    std::unordered_map<std::string, std::shared_ptr<Widget>, Fnv1aHash, std::equal_to<>> widgets_;
    std::unordered_map<std::string, std::shared_ptr<Widget>, Fnv1aHash, std::equal_to<>> captionOwners_;
};

// Fills {name} placeholders in one pass over the text: at each position the
// first pair whose placeholder starts there wins, and inserted values are
// never searched again, so a value cannot pull in another pair's value.
std::string substituteArgs(const std::string& text, const std::vector<std::string>& args);

// How many rows of a message list lie beyond the visible ones: the rows that
// fit in the screen's "message" widget (at least 1) against `rows`.
std::size_t listRowCount(const Studio::Screen& screen, std::size_t rows, std::string_view rowTemplate);

}  // namespace qv::ui

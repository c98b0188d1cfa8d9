#include "shell/pcshell/dialog_surface.h"

#include <algorithm>

#include "core/encoding/utf8.h"
#include "core/secure/wipe.h"
#include "platform/pc/desktop/clipboard.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

constexpr std::uint32_t kBackground = 0xFF2B2B2B;
constexpr std::uint32_t kTitleColour = 0xFFFFFFFF;
constexpr std::uint32_t kMessageColour = 0xFFCFCFCF;
constexpr std::uint32_t kRowFill = 0xFF3A3A3A;
constexpr std::uint32_t kAccent = 0xFF80CBC4;
constexpr std::uint32_t kErrorColour = 0xFFFF6060;
constexpr std::uint32_t kBoxFill = 0xFF1B1B1B;
constexpr std::uint32_t kLighterBoxFill = 0xFF242424;
constexpr std::uint32_t kPlaceholderColour = 0xFF8A8A8A;
constexpr std::int32_t kTab = 9;
constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kKeyV = 86;

bool hit(const qv::ui::RectF& rect, float x, float y) {
    return rect.left < rect.right && rect.top < rect.bottom && rect.left <= x && x < rect.right && rect.top <= y &&
           y < rect.bottom;
}

void wipe(std::u32string& text) {
    qv::core::secureWipe(text.data(), text.capacity() * sizeof(char32_t));
    text.clear();
}

}  // namespace

DialogSurface::DialogSurface(qv::ui::Platform* drawingPlatform, float dialogScale)
    : platform(drawingPlatform), scale(dialogScale) {
    blocksKeysBelow = true;
    topLayer = true;
}

DialogSurface::~DialogSurface() { wipeTexts(); }

void DialogSurface::wipeTexts() {
    wipe(text);
    wipe(recipient);
}

float DialogSurface::optionRowHeight() const { return options.size() >= 2 ? 44.0f * scale : 0.0f; }

void DialogSurface::layout(std::int32_t viewportWidth, std::int32_t viewportHeight) {
    const float s = scale;
    width = static_cast<std::int32_t>(std::min(460.0f * s, static_cast<float>(viewportWidth) - 32.0f * s));
    float design = inputMode ? 190.0f : 150.0f;
    if (options.size() >= 2) design += 44.0f;
    if (withRecipient) design += 50.0f;
    height = static_cast<std::int32_t>(s * design);
    x = (viewportWidth - width) / 2;
    y = (viewportHeight - height) / 2;
    visible = true;
    dirty = true;
}

qv::ui::RectF DialogSurface::recipientRect() const {
    const float s = scale;
    const float o = optionRowHeight();
    return {20 * s, 76 * s + o, static_cast<float>(width) - 20 * s, 112 * s + o};
}

qv::ui::RectF DialogSurface::inputRect() const {
    const float s = scale;
    const float top = 76 * s + optionRowHeight() + (withRecipient ? 50 * s : 0.0f) + 4 * s;
    return {20 * s, top, static_cast<float>(width) - 20 * s, top + 36 * s};
}

void DialogSurface::drawBox(qv::ui::Canvas& canvas, qv::ui::Paint& paint, const qv::ui::RectF& rect,
                            const std::string& shown, bool boxFocused, bool lighter, const std::string& placeholder) {
    qv::ui::Paint fill(0);
    fill.color = lighter ? kLighterBoxFill : kBoxFill;
    canvas.drawRect(rect, fill);
    if (boxFocused && focused) {
        qv::ui::Paint stroke(qv::ui::draw_list::kAntiAlias);
        stroke.style = qv::ui::draw_list::kStroke;
        stroke.strokeWidth = 1.5f * scale;
        stroke.color = kAccent;
        canvas.drawRect(rect, stroke);
    }
    const bool showPlaceholder = shown.empty() && !placeholder.empty();
    paint.color = showPlaceholder ? kPlaceholderColour : 0xFFFFFFFF;
    canvas.save();
    canvas.clipRect(rect);
    const std::string drawn = showPlaceholder ? placeholder : shown + (boxFocused && focused ? "|" : "");
    canvas.drawText(drawn, rect.left + 8 * scale, rect.bottom - 11 * scale, paint);
    canvas.restore();
}

void DialogSurface::onDraw(qv::ui::Canvas& canvas) {
    const float s = scale;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    qv::ui::Paint background(qv::ui::draw_list::kAntiAlias);
    background.color = kBackground;
    canvas.drawRoundRect({0, 0, w, h}, 6 * s, 6 * s, background);

    qv::ui::Paint paint(qv::ui::draw_list::kAntiAlias);
    paint.textSize = 18 * s;
    paint.color = kTitleColour;
    canvas.drawText(title, 20 * s, 34 * s, paint);
    paint.textSize = 14 * s;
    paint.color = kMessageColour;
    canvas.drawText(message, 20 * s, 62 * s, paint);

    const float o = optionRowHeight();
    if (options.size() >= 2) {
        qv::ui::Paint row(qv::ui::draw_list::kAntiAlias);
        row.color = kRowFill;
        canvas.drawRoundRect({20 * s, 76 * s, w - 20 * s, 112 * s}, 4 * s, 4 * s, row);
        const bool inRange = option >= 0 && static_cast<std::size_t>(option) < options.size();
        paint.color = kAccent;
        canvas.drawText("◀  " + (inRange ? options[static_cast<std::size_t>(option)] : std::string()) + "  ▶", 30 * s,
                        100 * s, paint);
    }
    if (withRecipient) {
        drawBox(canvas, paint, {20 * s, 76 * s + o, w - 20 * s, 112 * s + o}, qv::core::text::fromUtf32(recipient),
                focusIndex == 1, recipientFixed, "Alıcı");
    }
    if (inputMode) {
        std::string shown = password ? std::string(text.size(), '*') : qv::core::text::fromUtf32(text);
        drawBox(canvas, paint, inputRect(), shown, focusIndex == 0, false, std::string());
        qv::core::secureWipe(shown);
        if (!error.empty()) {
            paint.textSize = 12 * s;
            paint.color = kErrorColour;
            canvas.drawText(error, inputRect().left, inputRect().bottom + 16 * s, paint);
            paint.textSize = 14 * s;
        }
    }

    paint.color = kAccent;
    paint.textAlign = qv::ui::draw_list::kAlignCenter;
    const float top = h - 50 * s;
    const float confirmRight = cancelLabel.empty() ? w - 10 * s : w - 130 * s;
    canvas.drawText(confirmLabel, confirmRight - 55 * s, top + 25 * s, paint);
    if (!cancelLabel.empty()) canvas.drawText(cancelLabel, w - 10 * s - 55 * s, top + 25 * s, paint);
}

bool DialogSurface::onTouchEvent(const qv::ui::TouchEvent& event) {
    if (event.action != qv::ui::TouchEvent::kUp) return true;
    const float px = event.pointers.empty() ? 0.0f : event.pointers[0].x;
    const float py = event.pointers.empty() ? 0.0f : event.pointers[0].y;
    const float s = scale;
    const auto w = static_cast<float>(width);
    const float top = static_cast<float>(height) - 50 * s;
    const float confirmRight = cancelLabel.empty() ? w - 10 * s : w - 130 * s;
    if (hit({confirmRight - 110 * s, top, confirmRight, top + 40 * s}, px, py)) {
        onAccept();
        return true;
    }
    if (!cancelLabel.empty() && hit({w - 10 * s - 110 * s, top, w - 10 * s, top + 40 * s}, px, py)) {
        cancel();
        return true;
    }
    if (options.size() >= 2 && hit({20 * s, 76 * s, w - 20 * s, 112 * s}, px, py)) {
        cycleOption(px < w / 2 ? -1 : 1);
        return true;
    }
    if (withRecipient && !recipientFixed && hit(recipientRect(), px, py)) {
        focusIndex = 1;
        dirty = true;
        return true;
    }
    if (inputMode && hit(inputRect(), px, py)) {
        focusIndex = 0;
        dirty = true;
    }
    return true;
}

void DialogSurface::cycleOption(std::int32_t step) {
    if (options.empty()) return;
    dirty = true;
    const auto count = static_cast<std::int32_t>(options.size());
    option = (option + step + count) % count;
}

void DialogSurface::conceal() { hide(); }

void DialogSurface::close() {
    if (!visible) return;
    hide();
    onClosed();
}

void DialogSurface::cancel() {
    onDismiss();
    close();
}

bool DialogSurface::key(std::int32_t virtualKey, bool ctrl, bool shift) {
    if (virtualKey == kTab) {
        if (withRecipient && !recipientFixed && inputMode && !shift) {
            focusIndex = focusIndex == 0 ? 1 : 0;
            dirty = true;
        } else if (options.size() >= 2) {
            const auto count = static_cast<std::int32_t>(options.size());
            option = shift ? (option + count - 1) % count : (option + count + 1) % count;
            dirty = true;
        }
        return true;
    }
    if (virtualKey == kKeyV && ctrl) {
        std::string pasted = pc::clipboardText();
        for (const char32_t codePoint : qv::core::text::toUtf32(pasted)) {
            if (codePoint > 31) input(static_cast<std::uint32_t>(codePoint));
        }
        qv::core::secureWipe(pasted);
        return true;
    }
    return false;
}

void DialogSurface::input(std::uint32_t codePoint) {
    if (!inputMode && !withRecipient) {
        if (codePoint == kEnter) onAccept();
        if (codePoint == kEscape) cancel();
        return;
    }
    std::u32string& buffer = focusIndex == 1 ? recipient : text;
    switch (codePoint) {
    case kBackspace:
        if (!buffer.empty()) {
            buffer.back() = 0;
            buffer.pop_back();
        }
        dirty = true;
        return;
    case kEnter: onAccept(); return;
    case kEscape: cancel(); return;
    case kTab: return;
    default: break;
    }
    if (codePoint < 32) return;
    const bool limited = &buffer == &text && maxLength > 0 && static_cast<std::int32_t>(buffer.size()) >= maxLength;
    if (limited) return;
    buffer.push_back(static_cast<char32_t>(codePoint));
    dirty = true;
}

qv::ui::RectF DialogSurface::caretRect() {
    qv::ui::RectF rect = focusIndex == 1 ? recipientRect() : inputRect();
    rect.left += static_cast<float>(x);
    rect.right += static_cast<float>(x);
    rect.top += static_cast<float>(y);
    rect.bottom += static_cast<float>(y);
    return rect;
}

void DialogSurface::setFocused(bool on) {
    focused = on;
    if (on && withRecipient && !recipientFixed && recipient.empty()) focusIndex = 1;
    dirty = true;
}

}  // namespace pcshell

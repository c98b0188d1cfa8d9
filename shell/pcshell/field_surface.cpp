#include "shell/pcshell/field_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/encoding/utf8.h"
#include "core/secure/wipe.h"
#include "platform/pc/desktop/clipboard.h"
#include "platform/pc/tasks/task_queue.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/embedded_field.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

constexpr std::int32_t kBlinkMs = 500;
constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kTab = 9;
constexpr std::int32_t kLineFeed = 10;
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kEnd = 35;
constexpr std::int32_t kHome = 36;
constexpr std::int32_t kLeft = 37;
constexpr std::int32_t kUp = 38;
constexpr std::int32_t kRight = 39;
constexpr std::int32_t kDown = 40;
constexpr std::int32_t kDelete = 46;
constexpr std::int32_t kKeyV = 86;
constexpr const char* kBullet = "\xE2\x80\xA2";

void wipe(std::u32string& text) {
    qv::core::secureWipe(text.data(), text.capacity() * sizeof(char32_t));
    text.clear();
}

// A copy of the text taken before an edit, wiped when it goes.
struct TextBefore {
    explicit TextBefore(const std::u32string& text) : copy(text) {}
    ~TextBefore() { wipe(copy); }
    TextBefore(const TextBefore&) = delete;
    TextBefore& operator=(const TextBefore&) = delete;
    std::u32string copy;
};

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

FieldSurface::FieldSurface(qv::ui::Platform* drawingPlatform, std::string key)
    : fieldKey(std::move(key)), platform(drawingPlatform) {}

FieldSurface::~FieldSurface() { wipe(text); }

bool FieldSurface::secret() const { return masked || fieldKey == "password"; }

void FieldSurface::wipeText() {
    wipe(text);
    caret = 0;
}

std::string FieldSurface::textUtf8() const { return qv::core::text::fromUtf32(text); }

qv::ui::Paint FieldSurface::textPaint() const {
    qv::ui::Paint paint(qv::ui::draw_list::kAntiAlias);
    paint.textSize = textSize;
    paint.fontFamily = fontFamily;
    paint.bold = bold;
    return paint;
}

qv::ui::RectF FieldSurface::textRect() const {
    if (hasFrame) return frame;
    return {static_cast<float>(padding), 0, static_cast<float>(width - padding), static_cast<float>(height)};
}

float FieldSurface::lineHeight(const qv::ui::Paint& paint) const {
    const qv::ui::FontMetrics m = platform != nullptr ? platform->fontMetrics(paint) : qv::ui::FontMetrics{};
    return std::max(m.descent - m.ascent + m.leading, 1.0f);
}

void FieldSurface::relayout() {
    if (platform == nullptr) return;
    const qv::ui::RectF rect = textRect();
    layout.update(text, std::max(rect.width(), 1.0f), textSize, fontFamily, bold, *platform);
}

std::string FieldSurface::displayText(std::int32_t count) const {
    const auto length = static_cast<std::int32_t>(text.size());
    const std::int32_t n = std::clamp(count, 0, length);
    std::string out;
    if (masked) {
        for (std::int32_t i = 0; i < n; ++i) out += kBullet;
        return out;
    }
    if (numeric && !multiline && groupDigits) {
        for (std::int32_t i = 0; i < n; ++i) {
            if (i > 0 && (length - i) % 3 == 0) out += '.';
            out += static_cast<char>(static_cast<std::uint32_t>(text[static_cast<std::size_t>(i)]) & 0xFF);
        }
        return out;
    }
    return qv::core::text::fromUtf32(std::u32string_view(text).substr(0, static_cast<std::size_t>(n)));
}

float FieldSurface::alignedX(const std::string& shown, const qv::ui::Paint& paint) const {
    const qv::ui::RectF rect = textRect();
    const float w = std::max(rect.width(), 1.0f);
    const float measured = platform != nullptr ? platform->measureText(shown, paint) : 0.0f;
    const float free = std::max(w - measured, 0.0f);
    if (hAlign == "right") return rect.left + free;
    if (hAlign == "center") return rect.left + free / 2;
    return rect.left;
}

void FieldSurface::setText(const std::string& utf8) {
    if (secret()) wipe(text);
    text = qv::core::text::toUtf32(utf8);
    if (maxLength > 0 && static_cast<std::int32_t>(text.size()) > maxLength) {
        text.resize(static_cast<std::size_t>(maxLength));
    }
    caret = static_cast<std::int32_t>(text.size());
    if (onChange) onChange();
    dirty = true;
}

bool FieldSurface::clearSelection() {
    if (!selectAll) return false;
    selectAll = false;
    wipe(text);
    caret = 0;
    return true;
}

void FieldSurface::applyStyle(const qv::ui::EmbeddedField& style) {
    if (style.font) {
        fontFamily = style.font->family;
        bold = style.font->bold;
    }
    hasFrame = style.frame.has_value();
    frame = style.frame.value_or(qv::ui::RectF{});
    hAlign = style.hAlign;
    vAlign = style.vAlign;
    textSize = style.textSize;
    textColor = style.textColor;
    hintColor = style.hintColor;
    multiline = style.multiline;
    numeric = style.numeric;
    groupDigits = style.groupDigits;
    selectAll = style.selectAll;
    onChange = style.onChange;
    onEscape = style.onEscape;
    dirty = true;
}

void FieldSurface::onDraw(qv::ui::Canvas& canvas) {
    qv::ui::Paint paint = textPaint();
    const bool showHint = text.empty() && !hint.empty();
    if (showHint) {
        paint.color = hintColor;
    } else {
        paint.color = enabled ? textColor : (textColor & 0x00FFFFFFu) | 0x80000000u;
    }
    const qv::ui::FontMetrics metrics = platform != nullptr ? platform->fontMetrics(paint) : qv::ui::FontMetrics{};
    const qv::ui::RectF rect = textRect();
    const float w = std::max(rect.width(), 1.0f);
    const float caretWidth = std::max(textSize / 12.0f, 1.0f);
    qv::ui::Paint caretPaint(0);
    caretPaint.color = textColor;
    const bool drawCaret = focused && caretOn && enabled;

    if (background != 0) {
        qv::ui::Paint fill(0);
        fill.color = background;
        canvas.drawRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, fill);
    }
    canvas.save();
    canvas.clipRect(rect);
    if (multiline) {
        relayout();
        const float lh = lineHeight(paint);
        const std::int32_t visibleLines = std::max(static_cast<std::int32_t>(rect.height() / lh), 1);
        const auto count = static_cast<std::int32_t>(layout.lines.size());
        const std::int32_t caretLine = layout.lineOf(caret);
        firstLine = std::clamp(firstLine, 0, std::max(count - visibleLines, 0));
        if (focused) {
            if (caretLine < firstLine) firstLine = caretLine;
            if (caretLine >= firstLine + visibleLines) firstLine = caretLine - visibleLines + 1;
        }
        if (showHint) {
            canvas.drawText(hint, alignedX(hint, paint), rect.top - metrics.ascent, paint);
        } else {
            for (std::int32_t i = firstLine; i < count && i < firstLine + visibleLines; ++i) {
                const std::string& line = layout.lines[static_cast<std::size_t>(i)].text;
                canvas.drawText(line, alignedX(line, paint),
                                static_cast<float>(i - firstLine) * lh + rect.top - metrics.ascent, paint);
            }
        }
        if (drawCaret && count > 0) {
            const std::string& line = layout.lines[static_cast<std::size_t>(caretLine)].text;
            const float cx = alignedX(line, paint) + layout.caretX(caret);
            const float top = static_cast<float>(caretLine - firstLine) * lh + rect.top;
            canvas.drawRect({cx, top, cx + caretWidth, top + metrics.descent - metrics.ascent}, caretPaint);
        }
        canvas.restore();
        return;
    }
    float baseline = 0;
    if (vAlign == "top") {
        baseline = rect.top - metrics.ascent;
    } else if (vAlign == "bottom") {
        baseline = rect.bottom - metrics.descent;
    } else {
        baseline = (rect.top + rect.bottom) / 2 - (metrics.ascent + metrics.descent) / 2;
    }
    const float t = platform != nullptr ? platform->measureText(displayText(caret), paint) : 0.0f;
    if (t - scrollX > w) scrollX = t - w;
    if (scrollX > t) scrollX = t;
    const std::string shown = showHint ? hint : displayText(static_cast<std::int32_t>(text.size()));
    const float start = alignedX(shown, paint);
    canvas.drawText(shown, showHint ? start : start - scrollX, baseline, paint);
    if (drawCaret) {
        const float cx = start + t - scrollX;
        canvas.drawRect({cx, baseline + metrics.ascent, cx + caretWidth, baseline + metrics.descent}, caretPaint);
    }
    canvas.restore();
}

bool FieldSurface::onTouchEvent(const qv::ui::TouchEvent& event) {
    if (!enabled) return false;
    if (event.action == qv::ui::TouchEvent::kDown) {
        onTap(*this);
        return true;
    }
    if (event.action != qv::ui::TouchEvent::kUp) return true;
    selectAll = false;
    const float px = event.pointers.empty() ? 0.0f : event.pointers[0].x;
    const float py = event.pointers.empty() ? 0.0f : event.pointers[0].y;
    const qv::ui::Paint paint = textPaint();
    if (multiline) {
        relayout();
        const auto count = static_cast<std::int32_t>(layout.lines.size());
        const std::int32_t line =
            std::clamp(static_cast<std::int32_t>((py - textRect().top) / lineHeight(paint)) + firstLine, 0,
                       std::max(count - 1, 0));
        const std::string& lineText = count > 0 ? layout.lines[static_cast<std::size_t>(line)].text : std::string();
        caret = layout.indexAt(line, px - alignedX(lineText, paint));
    } else {
        const auto length = static_cast<std::int32_t>(text.size());
        const float e = alignedX(displayText(length), paint);
        const auto widthOf = [&](std::int32_t n) {
            return platform != nullptr ? platform->measureText(displayText(n), paint) : 0.0f;
        };
        caret = length;
        for (std::int32_t c = 0; c + 1 <= length; ++c) {
            if (px - e + scrollX < (widthOf(c) + widthOf(c + 1)) / 2) {
                caret = c;
                break;
            }
        }
    }
    dirty = true;
    return true;
}

void FieldSurface::changed(const std::u32string& before) {
    if (text != before && onChange) onChange();
    caretOn = true;
    dirty = true;
}

bool FieldSurface::key(std::int32_t virtualKey, bool ctrl, bool /*shift*/) {
    const TextBefore before(text);
    const auto length = static_cast<std::int32_t>(text.size());
    if (multiline && (virtualKey == kEnd || virtualKey == kHome || virtualKey == kUp || virtualKey == kDown)) {
        relayout();
        if (!layout.lines.empty()) {
            const std::int32_t line = layout.lineOf(caret);
            const auto last = static_cast<std::int32_t>(layout.lines.size()) - 1;
            const auto& current = layout.lines[static_cast<std::size_t>(line)];
            if (virtualKey == kHome) caret = ctrl ? 0 : current.first;
            if (virtualKey == kEnd) caret = ctrl ? length : current.end;
            if (virtualKey == kUp || virtualKey == kDown) {
                const std::int32_t target = std::clamp(line + (virtualKey == kUp ? -1 : 1), 0, last);
                caret = layout.indexAt(target, layout.caretX(caret));
            }
        }
        caretOn = true;
        dirty = true;
        return true;
    }
    switch (virtualKey) {
    case kTab:
        if (onTab) {
            onTab(*this);
        } else {
            onSubmit(*this);
        }
        return true;
    case kEscape:
        if (!onEscape) return false;
        onEscape();
        return true;
    case kEnd:
        selectAll = false;
        caret = length;
        break;
    case kHome:
        selectAll = false;
        caret = 0;
        break;
    case kLeft:
        selectAll = false;
        if (caret > 0) --caret;
        break;
    case kRight:
        selectAll = false;
        if (caret < length) ++caret;
        break;
    case kDelete:
        if (!clearSelection() && caret >= 0 && caret < length) {
            text.erase(static_cast<std::size_t>(caret), 1);
        }
        break;
    case kKeyV:
        if (!ctrl) return false;
        {
            std::string pasted = pc::clipboardText();
            std::u32string points = qv::core::text::toUtf32(pasted);
            qv::core::secureWipe(pasted);
            const bool allDigits = std::all_of(points.begin(), points.end(), isDigit);
            if (!numeric || allDigits) {
                for (const char32_t c : points) {
                    if (c >= 32 || (multiline && c == kLineFeed)) input(static_cast<std::uint32_t>(c));
                }
            }
            wipe(points);
        }
        return true;
    default: return false;
    }
    changed(before.copy);
    return true;
}

void FieldSurface::insertAtCaret(char32_t codePoint) {
    if (maxLength > 0 && static_cast<std::int32_t>(text.size()) >= maxLength) return;
    caret = std::clamp(caret, 0, static_cast<std::int32_t>(text.size()));
    text.insert(static_cast<std::size_t>(caret), 1, codePoint);
    ++caret;
}

void FieldSurface::input(std::uint32_t codePoint) {
    if (!enabled) return;
    const TextBefore before(text);
    if (codePoint == kBackspace) {
        if (selectAll) {
            selectAll = false;
            wipe(text);
            caret = 0;
        } else if (caret > 0 && caret <= static_cast<std::int32_t>(text.size())) {
            text.erase(static_cast<std::size_t>(caret - 1), 1);
            --caret;
        }
    } else if ((codePoint == kEnter || codePoint == kLineFeed) && multiline) {
        insertAtCaret(U'\n');
    } else if (codePoint == kEnter) {
        if (fieldKey == "password" || fieldKey == "account") {
            onLoginSubmit(*this);
        } else {
            onSubmit(*this);
        }
        return;
    } else if (codePoint == kLineFeed) {
        return;
    } else if (codePoint >= 32 && codePoint != 127) {
        if (numeric && !isDigit(static_cast<char32_t>(codePoint))) return;
        clearSelection();
        insertAtCaret(static_cast<char32_t>(codePoint));
    } else {
        return;
    }
    changed(before.copy);
}

qv::ui::RectF FieldSurface::caretRect() {
    if (!multiline) {
        return {static_cast<float>(x + padding), static_cast<float>(y), static_cast<float>(x + padding) + 1,
                static_cast<float>(y + height)};
    }
    relayout();
    const qv::ui::Paint paint = textPaint();
    const qv::ui::FontMetrics metrics = platform != nullptr ? platform->fontMetrics(paint) : qv::ui::FontMetrics{};
    const float lh = lineHeight(paint);
    const qv::ui::RectF rect = textRect();
    const std::int32_t visibleLines = std::max(static_cast<std::int32_t>(rect.height() / lh), 1);
    const std::int32_t caretLine = layout.lineOf(caret);
    if (caretLine < firstLine) firstLine = caretLine;
    if (caretLine >= firstLine + visibleLines) firstLine = caretLine - visibleLines + 1;
    const std::string line =
        layout.lines.empty() ? std::string() : layout.lines[static_cast<std::size_t>(caretLine)].text;
    const float left = static_cast<float>(x) + alignedX(line, paint) + layout.caretX(caret);
    const float top = static_cast<float>(y) + rect.top + static_cast<float>(caretLine - firstLine) * lh;
    return {left, top, left + 1, top + metrics.descent - metrics.ascent};
}

void FieldSurface::setFocused(bool on) {
    focused = on;
    caretOn = true;
    dirty = true;
    if (on) blink();
}

void FieldSurface::blink() {
    uiThreadRegistry().post(life.guard([this] {
                                if (!focused) return;
                                caretOn = !caretOn;
                                dirty = true;
                                blink();
                            }),
                            kBlinkMs);
}

}  // namespace pcshell

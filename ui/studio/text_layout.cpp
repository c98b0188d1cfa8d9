#include "ui/studio/text_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/encoding/utf16.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/font_name.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/split_words.h"

namespace qv::ui {

namespace {

using namespace draw_list;

constexpr float kInnerMargin = 6.0f;
constexpr float kMinCondense = 0.75f;
constexpr char16_t kEllipsis = u'\u2026';

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The text cut into UTF-8 characters (a byte and the continuation bytes after it).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i + 1;
        while (j < text.size() && isContinuation(static_cast<unsigned char>(text[j]))) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Removes the last code point (a surrogate pair as a whole).
void popCodePoint(std::u16string& s) {
    if (s.empty()) return;
    const char16_t last = s.back();
    s.pop_back();
    if (last >= 0xDC00 && last <= 0xDFFF && !s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.pop_back();
}

class Layout {
public:
    Layout(Studio& studio, Canvas& canvas, const Studio::Widget& w, const RectF& r, std::uint32_t color, float override)
        : platform_(studio.drawing()), canvas_(canvas), w_(w), r_(r), d_(canvas.density) {
        s0_ = std::max(d_ > 0 ? d_ * w.fontSize : 0.0f, override > 0 ? override : w.fontSize);
        paint_ = Paint(kAntiAlias);
        paint_.setFontFamily(resolveFont(w.font, w.fontWeight));
        paint_.color = color;
        paint_.textSize = s0_;
        paint_.scaledForDensity = d_ > 0;
        if (w.shadow) {
            paint_.shadowRadius = 1;
            paint_.shadowDx = 0;
            paint_.shadowDy = 1;
            paint_.shadowColor = 0xFF000000;
        }
    }

    void characterWrap(const std::string& text);
    void explicitLines(const std::string& text);
    void wordWrap(const std::string& text);
    void singleLine(const std::string& text);

private:
    float measure(const std::string& s, const Paint& p) const { return platform_.measureText(s, p); }
    float measure(const std::string& s) const { return measure(s, paint_); }
    FontMetrics metrics() const { return platform_.fontMetrics(paint_); }
    float width() const { return r_.right - r_.left; }
    float height() const { return r_.bottom - r_.top; }
    float alignedX(float lineWidth) const {
        if (w_.textAlign == "left") return r_.left;
        if (w_.textAlign == "right") return r_.right - lineWidth;
        return (r_.left + r_.right) / 2 - lineWidth / 2;
    }
    void drawLine(const std::string& line, float x, float y);

    Platform& platform_;
    Canvas& canvas_;
    const Studio::Widget& w_;
    RectF r_;
    float d_;
    float s0_;
    Paint paint_;
};

void Layout::drawLine(const std::string& line, float x, float y) {
    Paint p = paint_;
    if (w_.nativeTextAlignment && w_.overflow != "source-clip") {
        const float m = measure(line, p);
        if (w_.textAlign == "center") {
            p.textAlign = kAlignCenter;
            x += m / 2;
        } else if (w_.textAlign == "right") {
            p.textAlign = kAlignRight;
            x += m;
        }
    }
    if (w_.outlineWidth > 0) {
        Paint outline = p;
        outline.style = kStroke;
        outline.strokeWidth = w_.outlineWidth;
        outline.color = w_.outlineColour;
        outline.shadowRadius = 0;
        outline.shadowDx = 0;
        outline.shadowColor = 0;
        canvas_.drawText(line, x, y, outline);
    }
    canvas_.drawText(line, x, y, p);
}

void Layout::characterWrap(const std::string& text) {
    const std::vector<std::string> chars = characters(text);
    Paint measuring = paint_;
    if (w_.wrapFontSize > 0 && d_ <= 0) measuring.textSize = w_.wrapFontSize;
    std::vector<std::string> lines(1);
    float x = 0;
    const std::size_t n = chars.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (chars[i] == "\n") {
            // A line feed breaks whenever a character follows it; a final one adds no line.
            if (i + 1 < n) lines.emplace_back();
            x = 0;
            continue;
        }
        const float c = measure(chars[i], measuring);
        if (x + c > width() && i + 1 < n && !lines.back().empty()) {
            lines.emplace_back();
            x = 0;
        }
        lines.back() += chars[i];
        x += c;
    }
    const FontMetrics m = metrics();
    const float natural = m.descent - m.ascent + m.leading;
    const float h = d_ > 0 ? std::max(natural, w_.lineSpacing) : std::max(w_.lineSpacing, 1.0f);
    const float fit = std::floor(height() / h);
    const std::size_t visible = !(fit > 0) ? 0 : std::min(lines.size(), static_cast<std::size_t>(std::min(fit, 1e6f)));
    for (std::size_t j = 0; j < visible; ++j)
        drawLine(lines[j], r_.left, r_.top - m.ascent + static_cast<float>(j) * h);
}

void Layout::explicitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', start);
        lines.push_back(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
    float k = 1;
    if (w_.overflow == "fit" && d_ <= 0) {
        for (const std::string& line : lines)
            k = std::min(k, std::max(width() - kInnerMargin, 1.0f) / std::max(measure(line), 1.0f));
    }
    paint_.textSize = k * s0_;
    const FontMetrics m = metrics();
    const float natural = m.descent - m.ascent + m.leading;
    const float h = d_ > 0 ? std::max(natural, k * w_.lineSpacing) : k * w_.lineSpacing;
    const auto n = static_cast<float>(lines.size());
    float y;
    if (w_.textVertical == "baseline") {
        y = r_.bottom - (n - 1) * h;
    } else if (w_.textVertical == "top") {
        y = r_.top - m.ascent;
    } else {
        y = (r_.top + r_.bottom) / 2 - (n - 1) * h / 2 - (m.ascent + m.descent) / 2;
    }
    const int saved = canvas_.save();
    if (w_.overflow == "clip") canvas_.clipRect(r_);
    for (const std::string& line : lines) {
        drawLine(line, alignedX(measure(line)), y);
        y += h;
    }
    canvas_.restoreToCount(saved);
}

void Layout::wordWrap(const std::string& text) {
    const std::u16string all = core::utf8ToUtf16(text);
    std::vector<std::u16string> paragraphs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = all.find(u'\n', start);
        paragraphs.push_back(all.substr(start, feed == std::u16string::npos ? std::u16string::npos : feed - start));
        if (feed == std::u16string::npos) break;
        start = feed + 1;
    }
    const float limit = std::max(width() - kInnerMargin, 1.0f);
    std::vector<std::u16string> lines;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        std::u16string line;
        for (const std::u16string& word : splitWords(paragraphs[p])) {
            if (line.empty()) {
                line = word;
                continue;
            }
            const std::u16string candidate = line + u' ' + word;
            if (measure(core::utf16ToUtf8(candidate)) > limit) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        const bool feedFollows = p + 1 < paragraphs.size();
        if (!line.empty() || feedFollows || p > 0) lines.push_back(line);
    }
    const FontMetrics m = metrics();
    const float natural = m.descent - m.ascent + m.leading;
    const float h = d_ > 0 ? std::max(natural, w_.lineSpacing) : w_.lineSpacing;
    const float fit = std::trunc(height() / h);
    const std::size_t room = std::isnan(fit) ? 1 : static_cast<std::size_t>(std::clamp(fit, 1.0f, 1e6f));
    const std::size_t n = std::min(lines.size(), room);
    const float y0 = w_.textVertical == "middle"
                         ? (r_.top + r_.bottom) / 2 - static_cast<float>(n - 1) * h / 2 - (m.ascent + m.descent) / 2
                         : r_.top - m.ascent;
    const int saved = canvas_.save();
    canvas_.clipRect(r_);
    for (std::size_t i = 0; i < n; ++i) {
        std::u16string line = lines[i];
        if (i + 1 == n && lines.size() > n) line.push_back(kEllipsis);
        // Whole code points go, so a surrogate pair is never split.
        while (line.size() > 1 && measure(core::utf16ToUtf8(line)) > width() - kInnerMargin) {
            popCodePoint(line);
            popCodePoint(line);
            line.push_back(kEllipsis);
        }
        const std::string utf8 = core::utf16ToUtf8(line);
        drawLine(utf8, alignedX(measure(utf8)), y0 + static_cast<float>(i) * h);
    }
    canvas_.restoreToCount(saved);
}

void Layout::singleLine(const std::string& text) {
    float m = measure(text);
    const float a = width() - kInnerMargin;
    if (d_ > 0 && m > a) {
        paint_.textScaleX = std::max(std::max(a, 1.0f) / std::max(m, 1.0f), kMinCondense);
        m = measure(text);
        if (w_.overflow == "fit" && m > a) {
            paint_.textSize = std::max(a, 1.0f) * s0_ / std::max(m, 1.0f);
            m = measure(text);
        }
    }
    std::string shown = text;
    bool truncated = false;
    if ((w_.overflow == "source-clip" || d_ > 0) && m > width()) {
        // The longest prefix, at character boundaries, that fits the width.
        const std::vector<std::string> chars = characters(text);
        std::size_t low = 0, high = chars.size();
        const auto prefix = [&](std::size_t count) {
            std::string s;
            for (std::size_t i = 0; i < count; ++i) s += chars[i];
            return s;
        };
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            if (measure(prefix(mid)) <= width()) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        shown = prefix(low);
        truncated = true;
    }
    if (d_ <= 0 && w_.overflow == "fit" && m > a) paint_.textSize = std::max(a, 1.0f) * s0_ / std::max(m, 1.0f);
    const float x = truncated ? r_.left : alignedX(measure(text));
    const FontMetrics fm = metrics();
    float y;
    if (w_.textVertical == "baseline") {
        y = r_.bottom;
    } else if (w_.textVertical == "top") {
        y = r_.top - fm.ascent;
    } else {
        y = (r_.top + r_.bottom) / 2 - (fm.ascent + fm.descent) / 2;
    }
    const int saved = canvas_.save();
    if (w_.overflow == "clip" || w_.overflow == "source-clip") {
        RectF clip = r_;
        if (w_.textVertical == "baseline") clip.bottom += std::max(fm.descent, 0.0f);
        canvas_.clipRect(clip);
    }
    drawLine(shown, x, y);
    canvas_.restoreToCount(saved);
}

}  // namespace

void layoutText(Studio& studio, Canvas& canvas, const Studio::Widget& widget, const std::string& text,
                const RectF* rect, std::uint32_t color, float fontSizeOverride) {
    if (rect == nullptr) return;
    Layout layout(studio, canvas, widget, *rect, color, fontSizeOverride);
    if (widget.overflow == "source-multiline") {
        layout.characterWrap(text);
    } else if (widget.overflow == "wrap") {
        layout.wordWrap(text);
    } else if (text.find('\n') != std::string::npos) {
        layout.explicitLines(text);
    } else {
        layout.singleLine(text);
    }
}

void drawWidgetDecoration(Canvas& canvas, const Studio::Shape& shape, const RectF& rect, int mask) {
    Paint p(kAntiAlias);
    const auto record = [&] {
        if (shape.type == "ellipse") {
            canvas.drawOval(rect, p);
        } else if (shape.type == "roundRect") {
            canvas.drawRoundRect(rect, shape.radius, shape.radius, p);
        } else {
            canvas.drawRect(rect, p);
        }
    };
    if ((mask & 1) != 0 && ((shape.fill >> 24) != 0 || !shape.gradient.empty())) {
        p.style = kFill;
        p.color = shape.fill;
        p.strokeWidth = shape.strokeWidth;
        p.setShader(shape.gradientShader(rect));
        record();
    }
    if ((mask & 2) != 0 && (shape.stroke >> 24) != 0 && shape.strokeWidth != 0) {
        p.style = kStroke;
        p.color = shape.stroke;
        p.strokeWidth = shape.strokeWidth;
        p.setShader(nullptr);
        record();
    }
}

}  // namespace qv::ui

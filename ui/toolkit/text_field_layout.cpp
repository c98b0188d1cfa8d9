#include "ui/toolkit/text_field_layout.h"

#include <algorithm>

#include "core/encoding/utf8.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/platform.h"

namespace qv::ui {
namespace {

std::string encode(const std::u32string& text, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) core::text::appendUtf8(out, static_cast<std::uint32_t>(text[i]));
    return out;
}

}  // namespace

void TextFieldLayout::update(const std::u32string& text, float width, float textSize, const std::string& fontFamily,
                             bool bold, Platform& platform) {
    width = std::max(width, 1.0f);
    if (made_ && text == text_ && width == width_ && textSize == textSize_ && fontFamily == fontFamily_ &&
        bold == bold_) {
        return;
    }
    made_ = true;
    text_ = text;
    width_ = width;
    textSize_ = textSize;
    fontFamily_ = fontFamily;
    bold_ = bold;
    lines.clear();

    Paint paint(draw_list::kAntiAlias);
    paint.textSize = textSize;
    paint.fontFamily = fontFamily;
    paint.bold = bold;
    const auto measure = [&](std::size_t from, std::size_t to) {
        return from >= to ? 0.0f : platform.measureText(encode(text, from, to), paint);
    };
    const auto addLine = [&](std::size_t from, std::size_t to) {
        Line line;
        line.first = static_cast<std::int32_t>(from);
        line.end = static_cast<std::int32_t>(to);
        line.text = encode(text, from, to);
        for (std::size_t i = from; i <= to; ++i) line.carets.push_back(measure(from, i));
        lines.push_back(std::move(line));
    };

    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find(U'\n', start);
        const std::size_t paragraphEnd = feed == std::u32string::npos ? text.size() : feed;
        std::size_t lineStart = start;
        while (paragraphEnd - lineStart > 1 && measure(lineStart, paragraphEnd) > width) {
            // The longest prefix that fits, at least one code point.
            std::size_t fit = lineStart + 1;
            while (fit < paragraphEnd && measure(lineStart, fit + 1) <= width) ++fit;
            std::size_t cut = fit;
            for (std::size_t i = fit; i > lineStart + 1; --i) {
                if (text[i - 1] == U' ') {
                    cut = i;
                    break;
                }
            }
            addLine(lineStart, cut);
            lineStart = cut;
        }
        addLine(lineStart, paragraphEnd);
        if (feed == std::u32string::npos) break;
        start = feed + 1;
    }
}

std::int32_t TextFieldLayout::lineOf(std::int32_t index) const {
    std::int32_t found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].first <= index) found = static_cast<std::int32_t>(i);
    }
    return found;
}

float TextFieldLayout::caretX(std::int32_t index) const {
    if (lines.empty()) return 0;
    const Line& line = lines[static_cast<std::size_t>(lineOf(index))];
    if (line.carets.empty()) return 0;
    const std::int32_t offset = std::clamp(index - line.first, 0, static_cast<std::int32_t>(line.carets.size()) - 1);
    return line.carets[static_cast<std::size_t>(offset)];
}

std::int32_t TextFieldLayout::indexAt(std::int32_t line, float x) const {
    if (lines.empty()) return 0;
    const Line& chosen = lines[static_cast<std::size_t>(std::clamp(line, 0, static_cast<std::int32_t>(lines.size()) - 1))];
    for (std::size_t i = 1; i < chosen.carets.size(); ++i) {
        if (x < (chosen.carets[i - 1] + chosen.carets[i]) / 2) return chosen.first + static_cast<std::int32_t>(i) - 1;
    }
    return chosen.end;
}

}  // namespace qv::ui

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::ui {

class Platform;

// The wrapped lines of an edited multi-line text. Each line knows the index
// of its first code point, the index after its last, its UTF-8 text and the
// x of every caret position in it (one more than its code points). Lines
// break at line feeds (which belong to no line) and, where a line grows wider
// than the width, after the last space that keeps it within it, or before
// the code point that no longer fits. UI thread only.
class TextFieldLayout {
public:
    struct Line {
        std::int32_t first = 0;
        std::int32_t end = 0;
        std::string text;
        std::vector<float> carets;
    };

    // Re-wraps when the text, the width (at least 1), the size or the font changed.
    void update(const std::u32string& text, float width, float textSize, const std::string& fontFamily, bool bold,
                Platform& platform);
    // The last line whose first index is at or before the index (0 without lines).
    std::int32_t lineOf(std::int32_t index) const;
    // x of a code point index in its line: before the line's start gives the
    // first position, past its end the last.
    float caretX(std::int32_t index) const;
    // The index nearest to x in a line (clamped to the last line).
    std::int32_t indexAt(std::int32_t line, float x) const;

    std::vector<Line> lines;

private:
    std::u32string text_;
    float width_ = -1;
    float textSize_ = -1;
    std::string fontFamily_;
    bool bold_ = false;
    bool made_ = false;
};

}  // namespace qv::ui

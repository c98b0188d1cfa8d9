#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/pcshell/text_target.h"
#include "ui/toolkit/rect.h"
#include "ui/toolkit/surface.h"
#include "ui/toolkit/text_field_layout.h"

namespace qv::ui {
class Platform;
struct EmbeddedField;
struct Paint;
}  // namespace qv::ui

namespace pcshell {

// An editable text: a login field by key ("account", "password", ...), or a
// field embedded in a game panel (key "embedded"). Single-line with
// horizontal scrolling or multi-line with wrapping; masking, digit-only input
// with optional digit grouping, a blinking caret, alignment, paste.
//
// The text of a masked field or of the "password" field is a secret: it is
// wiped whenever it is replaced or cleared and when the field goes, and it
// reaches a draw list only as bullets. UI thread only.
class FieldSurface final : public qv::ui::Surface, public TextTarget {
public:
    FieldSurface(qv::ui::Platform* platform, std::string key);
    ~FieldSurface() override;

    void onDraw(qv::ui::Canvas& canvas) override;
    bool onTouchEvent(const qv::ui::TouchEvent& event) override;
    void input(std::uint32_t codePoint) override;
    bool key(std::int32_t virtualKey, bool ctrl, bool shift) override;
    qv::ui::RectF caretRect() override;
    void setFocused(bool focused) override;

    // Flips the caret every 500 ms while the field has the focus.
    void blink();
    void applyStyle(const qv::ui::EmbeddedField& style);
    // The first n code points as drawn: bullets, grouped digits or the text.
    std::string displayText(std::int32_t count) const;
    // Where a text starts under the horizontal alignment.
    float alignedX(const std::string& shown, const qv::ui::Paint& paint) const;
    // UTF-8 in, truncated to maxLength; caret at the end; onChange; dirty.
    void setText(const std::string& utf8);
    // With selectAll: clears it and the text; true.
    bool clearSelection();
    // The text as UTF-8.
    std::string textUtf8() const;
    // Empties the text, wiping it first.
    void wipeText();

    std::string fieldKey;
    bool masked = false;
    bool enabled = true;
    float textSize = 14.0f;
    std::string fontFamily;
    bool bold = false;
    qv::ui::RectF frame;
    bool hasFrame = false;
    std::string hAlign = "left";
    std::string vAlign = "middle";
    bool multiline = false;
    bool numeric = false;
    std::function<void()> onChange;
    std::function<void()> onEscape;
    qv::ui::TextFieldLayout layout;
    std::int32_t firstLine = 0;
    std::uint32_t textColor = 0xFFFFFFFF;
    std::uint32_t hintColor = 0xFFA6B8C1;
    std::uint32_t background = 0;
    std::int32_t maxLength = 0;
    std::int32_t padding = 4;
    std::string hint;
    std::u32string text;
    std::int32_t caret = 0;
    std::function<void(FieldSurface&)> onTap = [](FieldSurface&) {};
    std::function<void(FieldSurface&)> onSubmit = [](FieldSurface&) {};
    std::function<void(FieldSurface&)> onLoginSubmit = [](FieldSurface&) {};
    std::function<void(FieldSurface&)> onTab;
    bool groupDigits = false;
    bool selectAll = false;
    qv::ui::Platform* platform = nullptr;
    float scrollX = 0;
    bool focused = false;
    bool caretOn = true;

private:
    bool secret() const;
    qv::ui::Paint textPaint() const;
    qv::ui::RectF textRect() const;
    float lineHeight(const qv::ui::Paint& paint) const;
    void relayout();
    void insertAtCaret(char32_t codePoint);
    void changed(const std::u32string& before);
};

}  // namespace pcshell

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/toolkit/rect.h"

namespace qv::ui {

// How a panel wants an editable text field placed inside it and styled; the
// platform draws and edits the field. Colours are 0xAARRGGBB.
struct EmbeddedField {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    std::string hint;
    float textSize = 14;
    std::uint32_t textColor = 0xFFEEE7D7;
    std::uint32_t hintColor = 0x99EEE7D7;
    std::uint32_t background = 0x66000000;
    float padding = 0;
    std::int32_t maxLength = 0;  // code points; 0 or less: none
    std::string text;
    bool multiline = false;
    bool numeric = false;
    std::function<void()> onChange;
    bool autofocus = false;
    std::function<void()> onSubmit;
    std::function<void()> onEscape;
    struct Font {
        std::string family;
        bool bold = false;
    };
    std::optional<Font> font;
    std::optional<RectF> frame;  // the text frame inside the field
    std::string hAlign = "left";
    std::string vAlign = "middle";
    bool tabSubmits = true;
    bool masked = false;
    bool keepFocus = false;
    bool groupDigits = false;
    bool selectAll = false;
};

}  // namespace qv::ui

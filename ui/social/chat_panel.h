#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/toolkit/surface.h"

namespace qv::ui {

// The chat panel as the shell's chat line reaches it: the entry state of the
// input line and its two operations. Least form; the panel draws nothing yet.
class ChatPanel final : public Surface {
public:
    void onDraw(Canvas& canvas) override;

    // One code point at the caret.
    void insert(std::uint32_t codePoint);
    // Takes the text, closes and clears the line, trims bytes <= 32 at both
    // ends and hands a non-empty rest to the send callback.
    void send();

    bool active = false;  // the chat input line is open
    std::string text;
    std::int32_t caret = 0;  // byte index
    std::int32_t mark = 0;   // reset with the caret
    std::function<void(const std::string&)> onSend;
};

}  // namespace qv::ui

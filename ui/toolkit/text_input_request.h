#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv::ui {

// Where and how one part of a text-entry dialog is drawn; the game UI fills
// these from an authored screen, the platform does not read them.
struct TextInputStyle {
    float textSize = 16.0f;
    std::int32_t color = -1;
};

// What a panel hands to the platform to ask for a line of text. The platform
// side fills the dialog from it and calls the callbacks.
struct TextInputRequest {
    TextInputRequest();

    std::string title;
    std::string message;
    std::string screen;
    std::string text;
    std::string recipient;
    // Limit of the text in code points; 0 or less: none.
    std::int32_t maxLength = 0;
    bool password = false;
    bool withRecipient = false;
    TextInputStyle layout[5];
    std::function<void(std::string&)> onText;
    std::function<void()> onCancel;
    std::function<void(std::string&)> onDone;
};

}  // namespace qv::ui

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // The check of an accepted input: accepted when `code` is negative and
    // `message` empty; any other verdict keeps the dialog open and shows it.
    struct Verdict {
        std::int32_t code = -1;
        std::string message;
    };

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
    // The recipient can be neither focused nor edited.
    bool recipientFixed = false;
    // Choices; the row is shown with two or more.
    std::vector<std::string> options;
    std::int32_t option = 0;
    TextInputStyle layout[5];
    std::function<void(std::string&)> onText;
    // Empty: every input is accepted.
    std::function<Verdict(std::int32_t option, const std::string& recipient, const std::string& text)> validate;
    // The cancel button or Escape.
    std::function<void()> onCancel;
    // Whenever the dialog goes away, with the final text.
    std::function<void(std::string&)> onDone;
};

}  // namespace qv::ui

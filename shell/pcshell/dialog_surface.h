#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/pcshell/text_target.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {
class Platform;
struct Paint;
}  // namespace qv::ui

namespace pcshell {

// The shell's own modal dialog: a confirmation (title, message, confirm and
// cancel buttons) or, in input mode, the same with a text box and optionally
// a recipient box and a row of choices. It is a surface (modal and on the top
// layer: the host gives it presses outside it too, the keyboard walk stops at
// it) and a text target. Its three callbacks are never empty.
//
// A password dialog's text is a secret: it is wiped when the dialog is
// closed, retired or destroyed, and never logged. UI thread only.
class DialogSurface final : public qv::ui::Surface, public TextTarget {
public:
    DialogSurface(qv::ui::Platform* platform, float scale);
    ~DialogSurface() override;

    void onDraw(qv::ui::Canvas& canvas) override;
    bool onTouchEvent(const qv::ui::TouchEvent& event) override;
    void input(std::uint32_t codePoint) override;
    bool key(std::int32_t virtualKey, bool ctrl, bool shift) override;
    qv::ui::RectF caretRect() override;
    void setFocused(bool focused) override;

    // Centred on the viewport, sized for its parts; visible and dirty.
    void layout(std::int32_t viewportWidth, std::int32_t viewportHeight);
    // Hidden, then `onClosed`; nothing when already hidden.
    void close();
    // The cancel button: `onDismiss`, then `close`. Escape does the same on
    // every path, so a caller that only listens to the end never takes an
    // Escape for an acceptance.
    void cancel();
    // Hidden the way every surface is, without a callback.
    void conceal();
    void cycleOption(std::int32_t step);
    qv::ui::RectF inputRect() const;
    qv::ui::RectF recipientRect() const;
    // Overwrites the texts with zeros and empties them.
    void wipeTexts();

    std::string title;
    std::string message;
    std::string confirmLabel = "Tamam";
    std::string cancelLabel = "Vazgeç";
    std::string error;
    bool inputMode = false;
    bool password = false;
    bool withRecipient = false;
    bool recipientFixed = false;
    std::int32_t maxLength = 0;
    std::int32_t option = 0;
    std::vector<std::string> options;
    std::u32string text;
    std::u32string recipient;
    std::function<void()> onAccept = [] {};
    std::function<void()> onDismiss = [] {};
    std::function<void()> onClosed = [] {};
    qv::ui::Platform* platform = nullptr;
    float scale = 1.0f;
    bool focused = false;
    std::int32_t focusIndex = 0;  // 0 the text box, 1 the recipient box

private:
    float optionRowHeight() const;
    void drawBox(qv::ui::Canvas& canvas, qv::ui::Paint& paint, const qv::ui::RectF& rect, const std::string& shown,
                 bool boxFocused, bool lighter, const std::string& placeholder);
};

}  // namespace pcshell

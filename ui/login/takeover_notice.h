#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/json/value.h"
#include "ui/toolkit/surface.h"

namespace qv::ui {

class LiveCanvas;
class Platform;
class Studio;
class UiImageCache;
struct Paint;

// The modal question shown when the account is already logged in on another
// device: it names the account, says that confirming disconnects the other
// device, and reports the answer once. Drawn in a 327 x 156 design space
// through the authored screen "current-notice-takeover", whose elements
// restyle the defaults ("frame", "confirm", "cancel", their labels and the
// "text-" + baseline lines). UI thread only.
class LoginTakeoverNotice final : public Surface {
public:
    static constexpr float kDesignWidth = 327;
    static constexpr float kDesignHeight = 156;

    LoginTakeoverNotice(Studio& studio, UiImageCache& images, const core::json::Value& noticeArt, Platform& platform,
                        std::string account, std::function<void(bool confirmed)> onResult);
    ~LoginTakeoverNotice() override;

    void onDraw(Canvas& canvas) override;
    // Every event is the notice's.
    bool onTouchEvent(const TouchEvent& event) override;
    bool onKey(int key, bool ctrl, bool shift, bool repeat) override;
    bool passesThrough(float x, float y) override;
    bool onWheel(float x, float y, int delta) override;

    // 0 Confirm, 1 Cancel, -1 none under the event's first pointer.
    std::int32_t hitButton(const TouchEvent& event);
    // Reports the answer, once: hides the notice, calls onClose, then the result.
    void finish(bool confirmed);

    // The account followed by the explanation ("Hesap" for an empty account).
    const std::string& message() const { return message_; }
    bool finished() const { return finished_; }
    std::int32_t pressed() const { return pressed_; }

    std::function<void()> onClose = [] {};

private:
    void text(Canvas& canvas, Paint& paint, const std::string& line, float baseline, float size,
              std::uint32_t colour);

    std::shared_ptr<LiveCanvas> canvas_;
    UiImageCache& images_;
    const core::json::Value& noticeArt_;
    Platform& platform_;
    std::string account_;
    std::function<void(bool)> onResult_;
    std::string message_;
    bool finished_ = false;
    std::int32_t pressed_ = -1;
};

}  // namespace qv::ui

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace qv::ui {

// What the login side's scene bridge asks of the platform: copies of the 3D
// scene under the UI, shown as a held still image until the next scene draws.
// Slots in contract order (the destructor is slot 0). UI thread only.
class SceneBridgePort {
public:
    enum class Result : std::int32_t { Copied = 0, NotReady = 1, NoScene = 2 };
    // The payload is opaque to the bridge; null means "no image".
    using Payload = std::shared_ptr<void>;
    using CopyDone = std::function<void(Result, Payload)>;

    virtual ~SceneBridgePort();
    // Queues a copy of the next drawn frame of a screen.
    virtual void copy(std::int32_t screen, bool hold, CopyDone done) = 0;
    // Shows a copied image as the held screen.
    virtual void show(Payload payload) = 0;
    virtual void hide() = 0;
    virtual bool isShown() = 0;
    virtual void requestFrame() = 0;
    // Milliseconds of a monotonic clock.
    virtual std::int64_t nowMs() = 0;
    // Posts a task to the UI thread after the delay; returns its id.
    virtual std::int32_t postDelayed(std::function<void()> task, std::int32_t delayMs) = 0;
    // Cancels every task posted through `postDelayed` and drops the copies
    // not answered yet.
    virtual void cancelAll() = 0;
};

}  // namespace qv::ui

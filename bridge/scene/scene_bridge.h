#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/scene/scene_bridge_port.h"
#include "ui/toolkit/life_token.h"

namespace qv::ui {

// Keeps the login screens from flashing black while their 3D scene changes:
// it asks the platform for a copy of the screen, has the platform show that
// still image as a held screen while the next scene prepares, and later asks
// for a copy of the new scene before the held image goes.
//
// Every asynchronous answer carries the bridge's life token and the
// generation it was asked for: after the bridge is gone, or after a newer
// hold or a release, it does nothing. A copy answered "not ready" is asked
// again every 32 ms until 3 s after the request began. UI thread only.
class SceneBridge {
public:
    using Done = std::function<void(bool)>;

    explicit SceneBridge(SceneBridgePort* port = nullptr) : port(port) {}
    SceneBridge(const SceneBridge&) = delete;
    SceneBridge& operator=(const SceneBridge&) = delete;

    // Freezes the current picture of the screen; `done` (true) runs after
    // the first frame that showed it, false when no image could be taken.
    void holdScreen(std::int32_t screen, bool hold, Done done);
    // Removes the held picture once the new scene draws.
    void reveal(std::int32_t screen, Done done);
    // Whether a frame of the screen can be copied.
    void presented(std::int32_t screen, Done done);
    // The owner's release of a hold: the generation moves on, the pending
    // continuation goes, then the port cancels its work and drops the image.
    void release();
    // A held screen is shown and its first frame was presented.
    bool heldAndReady();

    SceneBridgePort* port = nullptr;
    std::int32_t generation = 0;
    std::function<void()> pendingReady;
    bool ready = false;
    LifeToken life;

private:
    using ImageDone = std::function<void(SceneBridgePort::Payload)>;
    void copy(std::int32_t screen, bool hold, std::int32_t requestGeneration, std::int64_t deadline, ImageDone done);
};

}  // namespace qv::ui

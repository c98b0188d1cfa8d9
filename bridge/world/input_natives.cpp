#include "bridge/world/input_natives.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

#include "bridge/world/native_world.h"
#include "render/logprint/log_print.h"
#include "render/records/live_player.h"
#include "render/scene/input_handler.h"
#include "render/worldlock/world_mutex.h"

namespace qv::native {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr int kMaxPointers = 16;
constexpr float kOffsetLimit = 32768.0f;

render::Engine* engineOf(NativeApp* app) { return app != nullptr ? app->engine.get() : nullptr; }

bool initialised(const render::Engine& engine) { return engine.ready != 0; }

bool windowKnown(const render::Engine& engine) { return engine.viewport[0] > 0 && engine.viewport[1] > 0; }

// Window pixels to the engine's screen units.
void toScreen(const render::Engine& engine, float x, float y, float& sx, float& sy) {
    sx = x * 1024.0f / static_cast<float>(engine.viewport[0]);
    sy = y * engine.input.screenHeight / static_cast<float>(engine.viewport[1]);
}

bool overHud(const render::Engine& engine, float sx, float sy) {
    for (const render::EngineInput::Region& control : engine.input.hudControls) {
        if (control.contains(sx, sy)) return true;
    }
    return false;
}

int hand(render::Engine& engine, const render::InputEvent& event) {
    try {
        return render::handleInput(engine, event);
    } catch (const std::exception& error) {
        pcshell::logPrint(4, kTag, "INPUT_ERROR %s", error.what());
        return 0;
    }
}

float sanitisedOffset(float value) {
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, -kOffsetLimit, kOffsetLimit);
}

bool empty(const float (&rect)[4]) { return !(rect[2] > rect[0] && rect[3] > rect[1]); }

}  // namespace

int sendKey(NativeApp* app, int keyCode, bool down, int repeat) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return 0;
    render::InputEvent event;
    event.kind = render::InputEvent::kKey;
    event.action = down ? 0 : 1;
    event.keyCode = keyCode;
    event.repeat = repeat;
    return hand(*engine, event);
}

int touch(NativeApp* app, int action, int count, const int* ids, const float* points, std::int64_t timeNs) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr || count < 1 || count > kMaxPointers || ids == nullptr || points == nullptr) return 0;
    render::InputEvent event;
    event.kind = render::InputEvent::kTouch;
    event.action = action;
    event.timeNs = timeNs;
    event.ids.assign(ids, ids + count);
    event.points.assign(points, points + 2 * count);
    return hand(*engine, event);
}

void setMoveStick(NativeApp* app, bool hold, float x, float y) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return;
    render::EngineInput::Stick& stick = engine->input.stick;
    if (hold) {
        if (stick.holder < 0) {
            ++stick.holds;
            stick.releaseTimer = 0;
        }
        stick.holder = render::EngineInput::kStickKeyboard;
        stick.x = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
        stick.y = std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0.0f;
        return;
    }
    if (stick.holder != render::EngineInput::kStickKeyboard) return;  // a touch pointer's stick stays
    stick.holder = -1;
    stick.x = stick.y = 0;
    stick.releaseTimer = 0;
}

bool turnCamera(NativeApp* app, float degrees) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr || !initialised(*engine) || !std::isfinite(degrees)) return false;
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        const render::LivePlayer& record = render::globalLivePlayer();
        if (record.playerPresent != 0 && record.life <= 0) return false;
    }
    engine->input.cameraHeading = std::fmod(engine->input.cameraHeading + degrees, 360.0f);
    return true;
}

void setCameraZoom(NativeApp* app, float zoom) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr || !std::isfinite(zoom)) return;
    engine->input.cameraZoom = std::clamp(zoom, 0.1f, 4.0f);
}

int pickEntity(NativeApp* app, float x, float y) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr || !initialised(*engine) || !windowKnown(*engine)) return 0;
    float sx = 0;
    float sy = 0;
    toScreen(*engine, x, y, sx, sy);
    if (overHud(*engine, sx, sy)) return -1;
    for (auto it = engine->input.pickables.rbegin(); it != engine->input.pickables.rend(); ++it) {
        if (it->contains(sx, sy)) return it->id;
    }
    return 0;
}

bool areaSkill(NativeApp* app, int type, float x, float y) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return false;
    std::lock_guard<std::mutex> guard(worldMutex());
    render::EngineInput::GroundTarget& target = engine->input.groundTarget;
    if (!target.active) return false;
    if (type == 2) {
        target.results.push_back({static_cast<float>(target.requestId), 0.0f, 0.0f, 0.0f, -1.0f});
        target.reset();
        return true;
    }
    if (type == 1 || target.touchHeld) {
        target.cursorHeld = false;
        return true;
    }
    if (!windowKnown(*engine)) return true;
    float sx = 0;
    float sy = 0;
    toScreen(*engine, x, y, sx, sy);
    if (!overHud(*engine, sx, sy)) {
        target.cursorX = sx;
        target.cursorY = sy;
        target.groundHit = false;  // no ground to cast onto until the scene passes exist
    }
    return true;
}

int togglePcWalk(NativeApp* app, bool toggle) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return 0;
    if (toggle) {
        engine->input.walkMode = engine->input.walkMode != 0 ? 0 : 1;
        pcshell::logPrint(4, kTag, "PC_WALK %d", engine->input.walkMode);
    }
    return engine->input.walkMode;
}

void setViewFlags(NativeApp* app, int flags) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return;
    engine->input.viewFlags = flags & 3;
    if ((flags & 1) != 0) engine->input.pressedHudControl = 0;
}

int playerState(NativeApp* app, float* out, int size) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr || out == nullptr || size <= 8) return 0;
    const render::EngineInput& input = engine->input;
    float ownX = 0;
    float ownZ = 0;
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        ownX = render::globalLivePlayer().x;
        ownZ = render::globalLivePlayer().z;
    }
    const float values[13] = {engine->cameraDistance,
                              engine->cameraPitch,
                              input.cameraZoom,
                              ownX,
                              ownZ,
                              input.stick.holder >= 0 ? 1.0f : 0.0f,
                              input.stick.x,
                              input.stick.y,
                              static_cast<float>(input.walkMode),
                              input.cameraHeading,
                              0.0f,
                              1.0f,
                              static_cast<float>(input.groundClicks)};
    const int head = std::min(size, 13);
    std::copy(values, values + head, out);
    if (size < 16) return head;
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        out[13] = 0.0f;  // animation clip
        out[14] = 0.0f;  // animation frame
        out[15] = 0.0f;  // wings shown
    }
    if (size < 20) return 16;
    out[16] = static_cast<float>((engine->focused != 0 ? 1 : 0) | (engine->resumed != 0 ? 2 : 0) |
                                 (engine->ready != 0 ? 4 : 0));
    out[17] = static_cast<float>(engine->frameCounter);
    out[18] = static_cast<float>(input.handled.size());
    out[19] = static_cast<float>(static_cast<std::uint64_t>(engine->generation));
    return 20;
}

bool entityScreenPoint(NativeApp* app, int id, float* out) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr || out == nullptr || !initialised(*engine)) return false;
    // Screen elements of the engine: the centre of their rectangle. Actors and
    // world objects need the frame's projection, which the scene passes publish.
    if (id < 100000 || id >= 300000) return false;
    for (const render::EngineInput::Region& control : engine->input.hudControls) {
        if (control.id != id - 100000) continue;
        out[0] = (control.left + control.right) * 0.5f;
        out[1] = (control.top + control.bottom) * 0.5f;
        return true;
    }
    return false;
}

bool ownVitalsRect(NativeApp* app, OwnVitalsInfo& out) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return false;
    std::lock_guard<std::mutex> guard(worldMutex());
    const render::EngineInput& input = engine->input;
    const render::LivePlayer& record = render::globalLivePlayer();
    if ((input.viewFlags & 1) != 0 || (input.graphicsFlags & 1) != 0) return false;
    if (!initialised(*engine) || engine->resumed == 0 || record.playerPresent == 0 || record.sessionActive == 0) {
        return false;
    }
    const render::EngineInput::OwnVitalsFrame& frame = input.ownVitals;
    if (!frame.laidOut) return false;
    if (frame.identity[0] != static_cast<std::int32_t>(record.sessionCount) ||
        frame.identity[1] != static_cast<std::int32_t>(record.zoneMoves)) {
        return false;
    }
    OwnVitalsInfo info;
    std::copy(frame.base.begin(), frame.base.end(), info.base);
    std::copy(frame.drawn.begin(), frame.drawn.end(), info.drawn);
    if (empty(info.drawn)) return false;
    info.scale = frame.scale;
    std::copy(frame.identity.begin(), frame.identity.end(), info.identity);
    out = info;
    return true;
}

void setOwnVitalsOffset(NativeApp* app, float dx, float dy) {
    render::Engine* engine = engineOf(app);
    if (engine == nullptr) return;
    engine->input.ownVitals.offsetX = sanitisedOffset(dx);
    engine->input.ownVitals.offsetY = sanitisedOffset(dy);
}

}  // namespace qv::native

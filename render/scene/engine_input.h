#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qv::render {

// One event for the engine's input handler: a key (kind 1: action 0 down or
// 1 up, the phone platform's key code, the repeat value) or a touch (kind 2:
// action, time in nanoseconds, 1..16 pointer ids with two floats each).
struct InputEvent {
    static constexpr std::int32_t kKey = 1;
    static constexpr std::int32_t kTouch = 2;

    std::int32_t kind = kKey;
    std::int32_t action = 0;
    std::int32_t keyCode = 0;
    std::int32_t repeat = 0;
    std::int64_t timeNs = 0;
    std::vector<std::int32_t> ids;
    std::vector<float> points;
};

// The engine's input side as the shell's natives reach it: the view flags,
// the movement stick, the camera's heading and zoom, the walk mode, the
// own-vitals frame, the world UI action queue and the events handed to the
// input handler. Until the engine's picking and controller exist, the handler
// keeps the events it is given and answers that it took them; the picking
// answers from `hudControls` and `pickables`. Guarded as the engine's other
// per-frame state: the natives that touch the queue or the frame record take
// the world mutex.
struct EngineInput {
    static constexpr std::int32_t kStickKeyboard = 77;  // the holder id of the keyboard's stick

    struct Stick {
        std::int32_t holder = -1;
        float x = 0;
        float y = 0;
        std::int32_t holds = 0;
        float releaseTimer = 0;
    };
    // A screen rectangle in the engine's units (1024 wide) with what lies there.
    struct Region {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        std::int32_t id = 0;

        bool contains(float x, float y) const { return x >= left && y >= top && x < right && y < bottom; }
    };
    struct OwnVitalsFrame {
        std::array<float, 4> base{};   // left, top, right, bottom in window pixels
        std::array<float, 4> drawn{};
        float scale = 1.0f;
        std::array<std::int32_t, 5> identity{};
        bool laidOut = false;
        float offsetX = 0;
        float offsetY = 0;
    };

    // The area skill's ground cursor (the ground-target block's input side).
    struct GroundTarget {
        bool active = false;
        std::int32_t requestId = 0;
        bool cursorHeld = false;
        bool touchHeld = false;  // a touch pointer holds the cursor
        float cursorX = 0;
        float cursorY = 0;
        bool groundHit = false;
        std::vector<std::array<float, 5>> results;

        void reset() {
            active = cursorHeld = touchHeld = groundHit = false;
            requestId = 0;
            cursorX = cursorY = 0;
        }
    };

    std::int32_t viewFlags = 0;
    std::int32_t pressedHudControl = 0;
    Stick stick;
    float cameraHeading = 0;
    float cameraZoom = 1.0f;
    std::int32_t walkMode = 0;  // 1 walk, 0 run
    std::int32_t graphicsFlags = 0;
    std::int32_t groundClicks = 0;
    float screenHeight = 576.0f;  // the engine's screen height in its units
    OwnVitalsFrame ownVitals;
    GroundTarget groundTarget;
    std::vector<InputEvent> handled;
    std::vector<Region> hudControls;
    std::vector<Region> pickables;
};

}  // namespace qv::render

#pragma once

#include <cstdint>
#include <vector>

namespace qv::ui {

// One pointer of a touch event: `x`, `y` in the surface's own coordinates,
// `rawX`, `rawY` on the screen (for travel distances that must not depend on
// where the surface sits).
struct TouchPointer {
    std::int32_t id = 0;
    float x = 0;
    float y = 0;
    float rawX = 0;
    float rawY = 0;
};

// A pointer event shaped like a phone's motion event; the shell turns mouse
// buttons, movement and capture loss into these.
struct TouchEvent {
    enum Action : std::int32_t {
        kDown = 0,
        kUp = 1,
        kMove = 2,
        kCancel = 3,
        kEndPress = 4,  // ends a press like an up
        kSecondDown = 5,
        kSecondUp = 6,
        kHover = 7,        // movement with no button pressed
        kHoverExit = 10,   // the pointer left the hovered surface
    };

    std::int32_t action = kDown;
    std::int32_t actionIndex = 0;
    std::vector<TouchPointer> pointers;
    double time = 0;

    // Index of the first pointer with `id`, or -1.
    std::int32_t findPointerIndex(std::int32_t id) const;
};

}  // namespace qv::ui

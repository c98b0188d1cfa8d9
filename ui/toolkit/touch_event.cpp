#include "ui/toolkit/touch_event.h"

#include <cstddef>

namespace qv::ui {

std::int32_t TouchEvent::findPointerIndex(std::int32_t id) const {
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        if (pointers[i].id == id) return static_cast<std::int32_t>(i);
    }
    return -1;
}

}  // namespace qv::ui

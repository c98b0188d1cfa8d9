// The left mouse button and what reaches the 3D world.
#include <algorithm>
#include <vector>

#include "bridge/world/input_natives.h"
#include "bridge/world/native_world.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

constexpr std::size_t kMaxWorldPointers = 16;

}  // namespace

void PcShell::worldTouch(const qv::ui::TouchEvent& event) {
    if (!nativeWorld_ || event.pointers.empty()) return;
    const std::size_t count = std::min(event.pointers.size(), kMaxWorldPointers);
    std::vector<int> ids(count);
    std::vector<float> points(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = event.pointers[i].id;
        points[i * 2] = event.pointers[i].x;
        points[i * 2 + 1] = event.pointers[i].y;
    }
    int action = event.action;
    if (action == qv::ui::TouchEvent::kSecondDown || action == qv::ui::TouchEvent::kSecondUp) {
        action |= event.actionIndex << 8;
    }
    const auto timeNs = static_cast<std::int64_t>(event.time * 1'000'000.0);
    qv::native::touch(nativeWorld_.get(), action, static_cast<int>(count), ids.data(), points.data(), timeNs);
}

}  // namespace pcshell

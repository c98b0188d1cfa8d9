#include "ui/toolkit/cairo/gpu_draw_list_pass.h"

#include <chrono>
#include <exception>
#include <string>

#include "core/diag/log.h"
#include "ui/toolkit/cairo/replayer.h"

namespace qv::render {

double GpuDrawListPass::run(DrawListReplayer& replayer, cairo_t* windowCanvas,
                            const std::vector<std::uint8_t>* drawList) {
    if (drawList == nullptr || drawList->empty()) return totalMs_;
    const auto started = std::chrono::steady_clock::now();
    replayer.clearProviderMap();
    try {
        replayer.replay(windowCanvas, drawList->data(), drawList->size(), true);
    } catch (const std::exception& e) {
        pc::debugLog(std::string("GPU draw list: ") + e.what());
    }
    totalMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ++passes_;
    return totalMs_;
}

}  // namespace qv::render

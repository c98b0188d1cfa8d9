#pragma once

#include <cstddef>
#include <cstdint>

namespace pcshell {

// One presented frame's phases (ms of `pc::nowMs`) for the performance log.
struct PerfSample {
    double t0 = 0;       // start of the frame
    double tUi = 0;      // game UI frame and layout done
    double tScene0 = 0;  // 3D layer begins
    double tFlush0 = 0;  // UI composed, flush begins
    double tFlush1 = 0;  // flushed
    double tEnd = 0;     // presented
    double sceneMs = 0;  // the 3D layer alone
    bool inWorld = false;
    std::size_t layers = 0;      // placements of the host
    std::int32_t recorded = 0;   // surfaces recorded by the layout
    std::int32_t replayed = 0;   // placements replayed
};

// With "MOBILEQV_PERF" in the environment (looked up once), accumulates the
// frames drawn in the world and, about once a second, writes one "perf ..."
// line of averages; it also switches per-type redraw counting on and reports
// and clears those counts with each line. Main thread only.
void perfLog(const PerfSample& sample);

}  // namespace pcshell

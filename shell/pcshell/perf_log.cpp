#include "shell/pcshell/perf_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/diag/log.h"
#include "ui/toolkit/redraw_profile.h"

namespace pcshell {
namespace {

constexpr double kReportPeriodMs = 1000.0;

struct Totals {
    double startMs = 0;
    std::int64_t frames = 0;
    double uiMs = 0;
    double sceneMs = 0;
    double drawMs = 0;
    double flushMs = 0;
    double swapMs = 0;
    std::size_t layers = 0;
    std::int64_t recorded = 0;
    std::int64_t replayed = 0;
};

bool wanted() {
    static const bool on = [] {
        const bool set = std::getenv("MOBILEQV_PERF") != nullptr;
        if (set) qv::ui::redraw_profile::enable();
        return set;
    }();
    return on;
}

}  // namespace

void perfLog(const PerfSample& sample) {
    if (!wanted() || !sample.inWorld) return;
    static Totals totals;
    if (totals.frames == 0) totals.startMs = sample.t0;
    ++totals.frames;
    totals.uiMs += sample.tUi - sample.t0;
    totals.sceneMs += sample.sceneMs;
    totals.drawMs += sample.tFlush0 - sample.tScene0 - sample.sceneMs;
    totals.flushMs += sample.tFlush1 - sample.tFlush0;
    totals.swapMs += sample.tEnd - sample.tFlush1;
    totals.layers = sample.layers;
    totals.recorded += sample.recorded;
    totals.replayed += sample.replayed;
    const double span = sample.tEnd - totals.startMs;
    if (span < kReportPeriodMs) return;
    const auto n = static_cast<double>(totals.frames);
    char line[256];
    std::snprintf(line, sizeof line,
                  "perf fps=%.1f uiMs=%.3f sceneMs=%.3f skiaMs=%.3f flushMs=%.3f swapMs=%.3f layers=%zu "
                  "recordedPerFrame=%.2f replayedPerFrame=%.2f",
                  n * 1000.0 / span, totals.uiMs / n, totals.sceneMs / n, totals.drawMs / n, totals.flushMs / n,
                  totals.swapMs / n, totals.layers, static_cast<double>(totals.recorded) / n,
                  static_cast<double>(totals.replayed) / n);
    pc::debugLog(line);
    for (const auto& [type, count] : qv::ui::redraw_profile::take()) {
        pc::debugLog("perf yeniden çizim " + type + "=" + std::to_string(count));
    }
    totals = Totals{};
}

}  // namespace pcshell

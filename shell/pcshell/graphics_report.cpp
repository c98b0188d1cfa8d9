#include "shell/pcshell/graphics_report.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "platform/pc/diagnostics/graphics_debug.h"

namespace pcshell {
namespace {

constexpr std::size_t kLongestValue = 2048;

// Outside texts go on one line: cut to 2048 bytes, control bytes as blanks.
std::string clean(const std::string& text) {
    std::string value = text.substr(0, kLongestValue);
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    return value;
}

std::string fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string flag(bool value) { return value ? "1" : "0"; }

std::string apiName(std::int32_t api) { return api == 1 ? "D3D11" : "OpenGL"; }

std::string header(const char* title, const GraphicsReportStamp& stamp) {
    return std::string("\n=== ") + title + " " + clean(stamp.utc) + " pid=" + std::to_string(stamp.pid) + " ===\n";
}

std::string versionLine(const GraphicsStartContext& context) {
    return "version=" + clean(context.version) + " code=" + std::to_string(context.code) +
           " probe_revision=" + std::to_string(context.probeRevision) + " request=" + clean(context.request) + "\n";
}

std::string resultLines(const char* name, const GraphicsProbeResult& result) {
    std::string text = std::string("API=") + name + " passed=" + flag(graphicsResultPasses(result)) +
                       " stage=" + clean(result.stage) + " reason=" + clean(result.reason) + "\n";
    text += "renderer=" + clean(result.renderer) + "\n";
    text += "process_ms=" + fixed(result.processMs) + " preparation_ms=" + fixed(result.preparationMs) +
            " measurement_ms=" + fixed(result.measurementMs) + " weighted_frame_ms=" + fixed(result.weightedFrameMs) +
            " frames=" + std::to_string(result.frames) + "\n";
    text += "actual_size=" + std::to_string(result.actualWidth) + "x" + std::to_string(result.actualHeight) +
            " presents=" + std::to_string(result.presents) + " shadow_draws=" + std::to_string(result.shadowDraws) +
            " display=" + clean(result.display) + "\n";
    for (int n = 0; n < 3; ++n) {
        text += "profile=" + std::to_string(n) + " frame_ms=" + fixed(result.profileFrameMs[n]) +
                " frames=" + std::to_string(result.profileFrames[n]) + "\n";
    }
    return text;
}

}  // namespace

GraphicsReportStamp GraphicsReportStamp::now() {
    return {pc::utcTimestamp(), static_cast<std::int64_t>(::getpid()), pc::powerStatusText()};
}

bool graphicsResultPasses(const GraphicsProbeResult& result) {
    return result.ok && result.frames > 11 && std::isfinite(result.weightedFrameMs) && result.weightedFrameMs > 0.0 &&
           result.weightedFrameMs < 1000.0;
}

std::string graphicsDecision(const GraphicsProbeResult& openGl, const GraphicsProbeResult& d3d11, bool blockedD3d) {
    const bool g = graphicsResultPasses(openGl);
    const bool d = graphicsResultPasses(d3d11) && !blockedD3d;
    if (g && d) {
        if (d3d11.weightedFrameMs < 0.95 * openGl.weightedFrameMs) return "D3D11 weighted frame time is more than 5% lower";
        if (d3d11.weightedFrameMs < openGl.weightedFrameMs) {
            return "Within 5% margin: policy prefers OpenGL (not the lowest measured time)";
        }
        return "OpenGL has lower or equal weighted frame time";
    }
    if (g) return blockedD3d ? "D3D11 blocked by known crash; OpenGL passed" : "Only OpenGL passed; safe fallback, not an FPS winner";
    if (d) return "Only D3D11 passed; safe fallback, not an FPS winner";
    return blockedD3d ? "Neither test passed; known crash blocks D3D11, select OpenGL (no FPS evidence)"
                      : "Neither test passed; retain started launcher API (no FPS evidence)";
}

std::string graphicsStartSection(const GraphicsStartContext& context, bool launcher, const GraphicsReportStamp& stamp) {
    std::string text = header(launcher ? "LAUNCHER START" : "GAME START", stamp);
    text += versionLine(context);
    text += "actual_api=" + apiName(context.apiInUse) + " renderer=" + clean(context.renderer) + "\n";
    text += "saved_requested_api=" + apiName(context.savedRequestedApi) + "\n";
    text += "display=" + clean(context.display) + "\n";
    text += "settings=" + clean(context.settings) + "\n";
    text += clean(stamp.power) + "\n";
    text += "This section is startup context, not a new comparison or an FPS winner.\n";
    return text;
}

std::string graphicsSelectionSection(const GraphicsStartContext& context, const GraphicsProbeResult& openGl,
                                     const GraphicsProbeResult& d3d11, const GraphicsSelection& selection,
                                     const GraphicsReportStamp& stamp) {
    std::string text = header("GRAPHICS SELECTION", stamp);
    text += versionLine(context);
    text += "started_api=" + apiName(context.apiInUse) + " started_renderer=" + clean(context.renderer) + "\n";
    text += "surface=visible-window (production swap/Present) requested_size=" + std::to_string(context.requestedWidth) +
            "x" + std::to_string(context.requestedHeight) + "\n";
    text += "order=OpenGL,D3D11 weights=0.50,0.25,0.25 d3d_advantage_threshold=5_percent\n";
    text += "display=" + clean(context.display) + "\n";
    text += "settings=" + clean(context.settings) + "\n";
    text += clean(stamp.power) + "\n";
    text += resultLines("OpenGL", openGl);
    text += resultLines("D3D11", d3d11);
    text += "selected=" + apiName(selection.selectedApi) + " comparison_complete=" + flag(selection.comparisonComplete) +
            " cancelled=" + flag(selection.cancelled) + " elapsed_ms=" + fixed(selection.elapsedMs) +
            " blocked_d3d=" + flag(context.blockedD3d) + "\n";
    text += "decision=" + graphicsDecision(openGl, d3d11, context.blockedD3d) + "\n";
    text += "Important: probe FPS is not live game FPS; compare the GAME WORLD samples with the same scene/camera/settings.\n";
    return text;
}

}  // namespace pcshell

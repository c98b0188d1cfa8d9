#pragma once

#include <cstdint>
#include <string>

namespace pcshell {

// What the shell knows about its graphics at start-up and what the launcher's
// graphics probe measured; the two sections of graphics-debug.txt are built
// from them.
struct GraphicsStartContext {
    std::string version = "0.1.0";
    std::string request;  // the state of the graphics test
    std::string renderer;
    std::string display;   // the display state as JSON
    std::string settings;  // the graphics settings line
    std::int32_t code = 475;
    std::int32_t probeRevision = 0;
    std::int32_t apiInUse = 0;  // 1 Direct3D 11, anything else OpenGL
    std::int32_t savedRequestedApi = 0;
    std::int32_t requestedWidth = 0;
    std::int32_t requestedHeight = 0;
    bool blockedD3d = false;  // a known driver crash rules Direct3D 11 out
};

struct GraphicsProbeResult {
    bool ok = false;
    double weightedFrameMs = 0;
    std::int32_t frames = 0;
    std::string stage;
    std::string reason;
    std::string renderer;
    std::string display;
    double processMs = 0;
    double preparationMs = 0;
    double measurementMs = 0;
    double profileFrameMs[3] = {};
    std::int32_t profileFrames[3] = {};
    std::int32_t actualWidth = 0;
    std::int32_t actualHeight = 0;
    std::int32_t presents = 0;
    std::int32_t shadowDraws = 0;
};

struct GraphicsSelection {
    std::int32_t selectedApi = 0;
    bool comparisonComplete = false;
    bool cancelled = false;
    double elapsedMs = 0;
};

// When and where a section is written; the current ones by default.
struct GraphicsReportStamp {
    std::string utc;
    std::int64_t pid = 0;
    std::string power;
    static GraphicsReportStamp now();
};

// A measurement passes when it succeeded with 12 frames or more and a
// weighted frame time strictly between 0 and 1000 ms.
bool graphicsResultPasses(const GraphicsProbeResult& result);

// The "LAUNCHER START" or "GAME START" section.
std::string graphicsStartSection(const GraphicsStartContext& context, bool launcher, const GraphicsReportStamp& stamp);
// The "GRAPHICS SELECTION" section with the decision sentence.
std::string graphicsSelectionSection(const GraphicsStartContext& context, const GraphicsProbeResult& openGl,
                                     const GraphicsProbeResult& d3d11, const GraphicsSelection& selection,
                                     const GraphicsReportStamp& stamp);
std::string graphicsDecision(const GraphicsProbeResult& openGl, const GraphicsProbeResult& d3d11, bool blockedD3d);

}  // namespace pcshell

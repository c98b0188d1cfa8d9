#include "shell/pcshell/graphics_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pcshell {
namespace {

const GraphicsReportStamp kStamp{"2026-12-18T03:04:05Z", 4242, "power=ac"};

GraphicsStartContext context() {
    GraphicsStartContext c;
    c.request = "automatic-test-pending";
    c.renderer = "llvmpipe\t(LLVM 15)\n| OpenGL ES 3.2";
    c.display = R"({"mode":1,"want":false})";
    c.settings = "fps=60 swap_interval=1 render_scale=100";
    c.probeRevision = 4;
    c.savedRequestedApi = 1;
    c.requestedWidth = 1280;
    c.requestedHeight = 720;
    return c;
}

GraphicsProbeResult result(double weighted, std::int32_t frames, bool ok = true) {
    GraphicsProbeResult r;
    r.ok = ok;
    r.weightedFrameMs = weighted;
    r.frames = frames;
    return r;
}

TEST(GraphicsReport, TheStartSectionIsWrittenLineByLine) {
    EXPECT_EQ(graphicsStartSection(context(), false, kStamp),
              "\n=== GAME START 2026-12-18T03:04:05Z pid=4242 ===\n"
              "version=0.1.0 code=475 probe_revision=4 request=automatic-test-pending\n"
              "actual_api=OpenGL renderer=llvmpipe (LLVM 15) | OpenGL ES 3.2\n"
              "saved_requested_api=D3D11\n"
              "display={\"mode\":1,\"want\":false}\n"
              "settings=fps=60 swap_interval=1 render_scale=100\n"
              "power=ac\n"
              "This section is startup context, not a new comparison or an FPS winner.\n");
    EXPECT_EQ(graphicsStartSection(context(), true, kStamp).substr(0, 20), "\n=== LAUNCHER START ");
    GraphicsStartContext longer = context();
    longer.renderer = std::string(3000, 'r');
    EXPECT_NE(graphicsStartSection(longer, false, kStamp).find(" renderer=" + std::string(2048, 'r') + "\n"),
              std::string::npos);
}

TEST(GraphicsReport, TheSelectionSectionCarriesBothMeasurementsAndTheDecision) {
    GraphicsProbeResult gl = result(16.6666, 120);
    gl.stage = "done";
    gl.renderer = "llvmpipe";
    gl.processMs = 812.5;
    gl.profileFrameMs[0] = 16.0;
    gl.profileFrames[0] = 40;
    gl.actualWidth = 1280;
    gl.actualHeight = 720;
    gl.presents = 130;
    const GraphicsProbeResult d3d = result(0, 0, false);
    GraphicsSelection selection;
    selection.comparisonComplete = true;
    selection.elapsedMs = 1500.25;
    const std::string text = graphicsSelectionSection(context(), gl, d3d, selection, kStamp);
    EXPECT_EQ(text.substr(0, text.find("power=ac")),
              "\n=== GRAPHICS SELECTION 2026-12-18T03:04:05Z pid=4242 ===\n"
              "version=0.1.0 code=475 probe_revision=4 request=automatic-test-pending\n"
              "started_api=OpenGL started_renderer=llvmpipe (LLVM 15) | OpenGL ES 3.2\n"
              "surface=visible-window (production swap/Present) requested_size=1280x720\n"
              "order=OpenGL,D3D11 weights=0.50,0.25,0.25 d3d_advantage_threshold=5_percent\n"
              "display={\"mode\":1,\"want\":false}\n"
              "settings=fps=60 swap_interval=1 render_scale=100\n");
    EXPECT_NE(text.find("power=ac\n"
                        "API=OpenGL passed=1 stage=done reason=\n"
                        "renderer=llvmpipe\n"
                        "process_ms=812.500 preparation_ms=0.000 measurement_ms=0.000 weighted_frame_ms=16.667 frames=120\n"
                        "actual_size=1280x720 presents=130 shadow_draws=0 display=\n"
                        "profile=0 frame_ms=16.000 frames=40\n"
                        "profile=1 frame_ms=0.000 frames=0\n"
                        "profile=2 frame_ms=0.000 frames=0\n"
                        "API=D3D11 passed=0 stage= reason=\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("selected=OpenGL comparison_complete=1 cancelled=0 elapsed_ms=1500.250 blocked_d3d=0\n"
                        "decision=Only OpenGL passed; safe fallback, not an FPS winner\n"
                        "Important: probe FPS is not live game FPS; compare the GAME WORLD samples with the same "
                        "scene/camera/settings.\n"),
              std::string::npos)
        << text;
}

TEST(GraphicsReport, AMeasurementPassesWithTwelveFramesAndAFiniteTimeBelowASecond) {
    struct Case {
        double weighted;
        std::int32_t frames;
        bool ok;
        bool passes;
    };
    const Case cases[] = {
        {16.667, 12, true, true},   {16.667, 11, true, false},
        {1000.0, 60, true, false},  {999.999, 60, true, true},
        {0.0, 60, true, false},     {std::numeric_limits<double>::infinity(), 60, true, false},
        {std::nan(""), 60, true, false}, {16.667, 60, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(graphicsResultPasses(result(c.weighted, c.frames, c.ok)), c.passes) << c.weighted;
}

TEST(GraphicsReport, TheDecisionSentenceNamesThePolicyThatApplied) {
    struct Case {
        double gl;
        double d3d;
        bool blocked;
        const char* sentence;
    };
    const Case cases[] = {
        {20.0, 18.999, false, "D3D11 weighted frame time is more than 5% lower"},
        {20.0, 19.0, false, "Within 5% margin: policy prefers OpenGL (not the lowest measured time)"},
        {20.0, 20.0, false, "OpenGL has lower or equal weighted frame time"},
        {20.0, 10.0, true, "D3D11 blocked by known crash; OpenGL passed"},
        {20.0, 0.0, false, "Only OpenGL passed; safe fallback, not an FPS winner"},
        {0.0, 10.0, false, "Only D3D11 passed; safe fallback, not an FPS winner"},
        {0.0, 10.0, true, "Neither test passed; known crash blocks D3D11, select OpenGL (no FPS evidence)"},
        {0.0, 0.0, false, "Neither test passed; retain started launcher API (no FPS evidence)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graphicsDecision(result(c.gl, 60), result(c.d3d, 60), c.blocked), c.sentence) << c.gl << " " << c.d3d;
    }
}

}  // namespace
}  // namespace pcshell

// The engine's frame. In the live world, each frame in this order:
//   the first scene's upload gate (blank frames until its pages are up),
//   the zone prefetch, then the zone switch (blank frames while it returns
//   false) or the finish of a terrain-first switch, the fade-in, and the
//   world; the first complete frame of a request sets the load progress to
//   100. The world passes themselves come with the render passes: until then
//   a placed world is a cleared frame in the sky's colour, faded in.
#include <GLES3/gl3.h>

#include <algorithm>

#include "render/loading/world_values.h"
#include "render/records/engine.h"

namespace qv::render {
namespace {

constexpr double kFadeSeconds = 0.35;
constexpr float kSkyColour[3] = {0.32f, 0.52f, 0.87f};

}  // namespace

void Engine::draw() {
    if (liveWorld == 0) {
        drawBlankFrame();
        return;
    }
    if (initialUploadPending) {
        if (!uploadStep(loadedZone, true)) {
            drawBlankFrame();
            return;
        }
        initialUploadPending = false;
        releaseUploadCopies(loadedZone);
        worldReady.store(true, std::memory_order_release);  // the load placed the player
    }
    if (worldEntry != 0) {
        const LivePlayer request = copyGlobalLivePlayer();
        updateZonePrefetch(request);
        if (zoneJob || request.zone() != loadedZone || static_cast<std::int32_t>(request.zoneMoves) != loadedGeneration) {
            if (!switchZone(request)) {
                drawBlankFrame();
                return;
            }
        } else if (finishingJob) {
            finishZoneSwitch();
        }
    }
    if (fadeStart >= 0.0) {
        fade = static_cast<float>(std::min(1.0, (now() - fadeStart) / kFadeSeconds));
        if (fade >= 1.0f) fadeStart = -1.0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(kSkyColour[0] * fade, kSkyColour[1] * fade, kSkyColour[2] * fade, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++frameCounter;
    lastFrameTime = now();
    if (worldReady.load(std::memory_order_acquire) && loadProgress.load(std::memory_order_acquire) < 100) {
        loadProgress.store(100, std::memory_order_release);
    }
}

}  // namespace qv::render

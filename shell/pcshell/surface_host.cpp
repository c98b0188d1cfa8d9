#include "shell/pcshell/surface_host.h"

#include <utility>

namespace pcshell {

SurfaceHost::SurfaceHost(std::int32_t hostIndex, Source surfaceSource)
    : index(hostIndex), source(std::move(surfaceSource)) {}

void SurfaceHost::clearTargets() {
    capturedPointers.clear();
    backgroundPointers.clear();
    lastEventPointers.clear();
    pressOrigin = true;
    gestureActive = false;
}

void SurfaceHost::forget() {
    clearTargets();
    hoverTarget = nullptr;
    source = nullptr;
    placements.clear();
    liveSurfaces.clear();
}

}  // namespace pcshell

// The engine-rendered pictures the game UI asks for: each request is checked
// by its native and answered with the fixed handle of its holder, which the
// frame fills from the engine's finished textures.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "bridge/world/image_natives.h"
#include "shell/pcshell/pc_shell.h"

namespace pcshell {
namespace {

constexpr std::int32_t kSceneImageHandle = -2000001;
constexpr std::int32_t kLookImageHandle = -2000300;
constexpr std::int32_t kPreviewBHandle = -2000200;
constexpr std::int32_t kPreviewAHandle = -2000400;
constexpr std::int32_t kPreviewSlotHandle = -2000100;

// The requester's key as the renderers store it.
std::int64_t ownerId(const void* owner) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(owner)); }

// The `index`th request value, 0 when the request is shorter.
std::int32_t valueAt(const std::vector<std::int32_t>& values, std::size_t index) {
    return index < values.size() ? values[index] : 0;
}

}  // namespace

void PcShell::resetImageHolder(SceneImageHolder& holder) {
    if (holder.image || holder.parameters[0] != 0 || holder.parameters[1] != 0) ++holder.changes;
    holder.image.reset();
    holder.owner = nullptr;
    for (std::int32_t& value : holder.parameters) value = 0;
}

void PcShell::dropHeldImage(SceneImageHolder& holder) {
    holder.image.reset();
    holder.parameters[0] = 0;
    holder.parameters[1] = 0;
}

qv::ui::Bitmap PcShell::requestSceneImage(std::int32_t width, std::int32_t height, std::int32_t a, std::int32_t b) {
    if (!nativeWorld_ || !qv::native::requestSceneImage(nativeWorld_.get(), width, height, a, b)) return {};
    if (width == 0 && height == 0) {
        dropHeldImage(sceneImages_.scene);
        return {};
    }
    return {kSceneImageHandle, width, height};
}

void PcShell::setSceneImageOverlay(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& argb) {
    if (!nativeWorld_) return;
    const bool picture = width > 0 && height > 0 && !argb.empty();
    // A picture shorter than its size is refused, not read past its end.
    if (picture && static_cast<std::uint64_t>(argb.size()) <
                       static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)) {
        return;
    }
    qv::native::setSceneImageOverlay(nativeWorld_.get(), width, height, picture ? argb.data() : nullptr);
}

qv::ui::Bitmap PcShell::requestLookImage(const void* owner, const std::vector<std::int32_t>& appearance,
                                         const std::vector<std::int32_t>& identity, std::int32_t width,
                                         std::int32_t height) {
    SceneImageHolder& look = sceneImages_.look;
    const bool release = width == 0 && height == 0;
    if (!nativeWorld_ || (release && owner != look.owner)) return {};
    if (!qv::native::requestLookImage(nativeWorld_.get(), ownerId(owner), valueAt(identity, 0), valueAt(identity, 1),
                                      valueAt(identity, 2), valueAt(identity, 3), appearance.data(),
                                      static_cast<int>(std::min<std::size_t>(appearance.size(), 0x7FFFFFFF)), width,
                                      height)) {
        return {};
    }
    if (release) {
        resetImageHolder(look);
        return {};
    }
    look.owner = owner;
    return {kLookImageHandle, width, height};
}

qv::ui::Bitmap PcShell::keyedPreview(bool rendererA, const void* owner, std::int32_t a, std::int32_t b,
                                     std::int32_t width, std::int32_t height) {
    SceneImageHolder& holder = rendererA ? sceneImages_.previewA : sceneImages_.previewB;
    const bool release = width == 0 && height == 0;
    if (!nativeWorld_ || (release && owner != holder.owner)) return {};
    const auto request = rendererA ? qv::native::requestPreviewImageA : qv::native::requestPreviewImageB;
    if (!request(nativeWorld_.get(), ownerId(owner), a, b, width, height)) return {};
    if (release) {
        resetImageHolder(holder);
        return {};
    }
    if (width != 0 && height != 0) {
        const std::int32_t values[4] = {a, b, width, height};
        if (holder.owner != owner || !std::equal(std::begin(values), std::end(values), holder.parameters)) {
            resetImageHolder(holder);
        }
        holder.owner = owner;
        std::copy(std::begin(values), std::end(values), holder.parameters);
    }
    return {rendererA ? kPreviewAHandle : kPreviewBHandle, width, height};
}

qv::ui::Bitmap PcShell::requestPreviewImageB(const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                             std::int32_t height) {
    return keyedPreview(false, owner, a, b, width, height);
}

qv::ui::Bitmap PcShell::requestPreviewImageA(const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                             std::int32_t height) {
    return keyedPreview(true, owner, a, b, width, height);
}

qv::ui::Bitmap PcShell::requestPreviewSlotImage(std::int32_t index, const void* owner, std::int32_t width,
                                                std::int32_t height, const std::vector<std::int32_t>& request) {
    if (index < 0 || index > 3 || !nativeWorld_) return {};
    if (!qv::native::requestPreviewSlot(nativeWorld_.get(), index, ownerId(owner), width, height, valueAt(request, 0),
                                        valueAt(request, 1), valueAt(request, 2), valueAt(request, 3),
                                        valueAt(request, 4))) {
        return {};
    }
    if (width == 0 && height == 0) {
        dropHeldImage(sceneImages_.previewSlots[index]);
        return {};
    }
    return {kPreviewSlotHandle - index, width, height};
}

qv::ui::Bitmap PcShell::requestPreviewSlot0Image(const void* owner, std::int32_t width, std::int32_t height,
                                                 const std::vector<std::int32_t>& request) {
    if (!nativeWorld_) return {};
    if (!qv::native::requestPreviewSlot0(nativeWorld_.get(), ownerId(owner), width, height, valueAt(request, 0),
                                         valueAt(request, 1), valueAt(request, 2), valueAt(request, 3),
                                         valueAt(request, 4), static_cast<std::uint32_t>(valueAt(request, 5)),
                                         static_cast<float>(valueAt(request, 6)))) {
        return {};
    }
    if (width == 0 && height == 0) {
        dropHeldImage(sceneImages_.previewSlots[0]);
        return {};
    }
    qv::render::PreviewPicture finished;
    if (!qv::native::takePreviewSlotImage(nativeWorld_.get(), 0, finished)) return {};
    return {kPreviewSlotHandle, width, height};
}

bool PcShell::previewSlot0Current() {
    return nativeWorld_ && qv::native::isPreviewSlotCurrent(nativeWorld_.get(), 0);
}

}  // namespace pcshell

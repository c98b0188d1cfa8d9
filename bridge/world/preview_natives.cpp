#include "bridge/world/preview_natives.h"

#include <algorithm>

#include "bridge/world/native_world.h"

namespace qv::native {
namespace {

int copyIfCurrent(const PreviewTexture& texture, PreviewTexture& out) {
    const bool current = texture.texture != 0 && texture.width > 0 && texture.height > 0;
    out = current ? texture : PreviewTexture{};
    return current ? 1 : 0;
}

bool validSlot(const NativeApp* app, int slot) { return app != nullptr && slot >= 0 && slot < PreviewReports::kSlots; }

}  // namespace

bool gpuReadbackStats(NativeApp* app, PreviewTexture& out) {
    return copyIfCurrent(app != nullptr ? app->previews.cape : PreviewTexture{}, out) != 0;
}

int previewTextureA(NativeApp* app, PreviewTexture& out) {
    return copyIfCurrent(app != nullptr ? app->previews.a : PreviewTexture{}, out);
}

int previewTextureB(NativeApp* app, PreviewTexture& out) {
    return copyIfCurrent(app != nullptr ? app->previews.b : PreviewTexture{}, out);
}

int previewTextureC(NativeApp* app, PreviewTexture& out) {
    return copyIfCurrent(app != nullptr ? app->previews.c : PreviewTexture{}, out);
}

int previewSlotTexture(NativeApp* app, int slot, PreviewTexture& out) {
    return copyIfCurrent(validSlot(app, slot) ? app->previews.slots[slot] : PreviewTexture{}, out);
}

bool requestPreviewSlot(NativeApp* app, int slot, const std::int32_t (&values)[4], bool flag) {
    if (!validSlot(app, slot)) return false;
    PreviewSlotRequest& request = app->previews.requests[slot];
    std::copy(std::begin(values), std::end(values), request.values);
    request.flag = flag;
    request.made = true;
    return true;
}

bool previewSlotReady(NativeApp* app, int slot) {
    PreviewTexture texture;
    return validSlot(app, slot) && app->previews.requests[slot].made && previewSlotTexture(app, slot, texture) != 0;
}

}  // namespace qv::native

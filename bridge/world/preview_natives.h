#pragma once

#include <cstdint>

// The engine's preview renders as the UI imports them: each render lives in a
// GL texture of the engine, and the shell asks once per frame which texture
// currently holds it. UI thread only, with the engine's GL context current.
namespace qv::native {

struct NativeApp;

// One render's texture: name, size and the two values that tell a new
// render from the last one (the cape: its two readback counters; the other
// renders: their stamp and generation). A texture name of 0 means none.
struct PreviewTexture {
    std::uint32_t texture = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stamp = 0;
    std::int32_t generation = 0;
};

// What a panel last asked of a preview slot.
struct PreviewSlotRequest {
    std::int32_t values[4] = {};
    bool flag = false;
    bool made = false;
};

// What the engine currently reports of its preview renders. The renders'
// owners write it when a render is current and clear the entry when it is
// not; until the preview engine writes it, tests stand in for it.
struct PreviewReports {
    static constexpr int kSlots = 4;
    PreviewTexture cape;
    PreviewTexture a;
    PreviewTexture b;
    PreviewTexture c;
    PreviewTexture slots[kSlots];
    PreviewSlotRequest requests[kSlots];
};

// The cape preview while it is active, before its deadline and at the size it
// was asked for: true with its texture and readback counters.
bool gpuReadbackStats(NativeApp* app, PreviewTexture& out);
// Non-zero with the render's texture when it is current, 0 otherwise (and
// without a world).
int previewTextureA(NativeApp* app, PreviewTexture& out);
int previewTextureB(NativeApp* app, PreviewTexture& out);
int previewTextureC(NativeApp* app, PreviewTexture& out);
// Slot 0 to 3; 0 for any other slot.
int previewSlotTexture(NativeApp* app, int slot, PreviewTexture& out);
// Asks for a render of preview slot 0 to 3 with a panel's four values and
// flag; false without a world or for any other slot.
bool requestPreviewSlot(NativeApp* app, int slot, const std::int32_t (&values)[4], bool flag);
// True when the slot was asked for and its render is current.
bool previewSlotReady(NativeApp* app, int slot);

}  // namespace qv::native

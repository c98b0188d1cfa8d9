#pragma once

#include <cstdint>

#include "render/records/preview_requests.h"

// The natives behind the game UI's engine-rendered pictures: the scene image
// with its small overlay, preview renderers A and B, the four preview slots
// and the look image. Each checks its request and stores it in the engine's
// preview renderers, or reads a finished result back. A request stays alive
// only while it is renewed: the renderers drop what was not renewed for
// 0.7 s. Every one answers 0 or false when the record or its engine is
// missing, and none lets an exception escape. UI thread; each takes only the
// mutex of what it touches, never the world mutex while holding it.
namespace qv::native {

struct NativeApp;

// The finished scene image with the two values the engine attaches.
struct SceneImageInfo {
    render::PreviewPicture picture;
    std::int32_t values[2] = {};
};

struct SceneImageTiming {
    double now = 0;
    double times[3] = {};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t extra[2] = {};
};

struct PreviewSlotStatus {
    double times[3] = {};
    std::int64_t id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool done = false;
};

// Width 32..1536 and height 32..2048 renew the request; 0 x 0 stops it.
bool requestSceneImage(NativeApp* app, int width, int height, int first, int second);
// At most 64 x 64; `pixels` (width x height ARGB) null or a zero size drops the overlay.
bool setSceneImageOverlay(NativeApp* app, int width, int height, const std::int32_t* pixels);
bool sceneImageState(NativeApp* app, SceneImageInfo& out);
bool sceneImageTiming(NativeApp* app, SceneImageTiming& out);

// Id non-zero, both values 1..65535, width and height 16..512; 0 x 0 clears
// the request of that id (or any with id 0).
bool requestPreviewImageA(NativeApp* app, std::int64_t id, int a, int b, int width, int height);
bool requestPreviewImageB(NativeApp* app, std::int64_t id, int a, int b, int width, int height);
// (revision modulo 0x7FFFFFFE) + 1 with the finished image of the current
// request, world and generation; 0 otherwise.
int takePreviewImageA(NativeApp* app, render::PreviewPicture& out);
int takePreviewImageB(NativeApp* app, render::PreviewPicture& out);

// Slot 0..3: id non-zero, width 16..512, height 16..1024, race 1..4, 6 or
// 11..14, scale 100..300, options 0..7, 0..7, 0..3; 0 x 0 clears the slot.
bool requestPreviewSlot(NativeApp* app, int slot, std::int64_t id, int width, int height, int race, int scale,
                        int optionA, int optionB, int optionC);
// Slot 0 with a tint below 0x1000000 and an angle within -180..180 degrees.
bool requestPreviewSlot0(NativeApp* app, std::int64_t id, int width, int height, int race, int scale, int optionA,
                         int optionB, int optionC, std::uint32_t tint, float angle);
// Slot 3 with a tint; 0 x 0 clears slot 3 only for its current id.
bool requestPreviewSlot3(NativeApp* app, std::int64_t id, int width, int height, int race, int scale, int optionA,
                         int optionB, std::uint32_t tint);
bool isPreviewSlotCurrent(NativeApp* app, int slot);
bool takePreviewSlotImage(NativeApp* app, int slot, render::PreviewPicture& out);
bool previewSlotStatus(NativeApp* app, PreviewSlotStatus (&out)[4]);

// `count` must be 54. Id non-zero, value >= 0, race 1..14, second value
// below 256, width and height 16..512; 0 x 0 clears the request of that id.
bool requestLookImage(NativeApp* app, std::int64_t id, int value, int race, int second, int third,
                      const std::int32_t* equipment, int count, int width, int height);
int takeLookImage(NativeApp* app, render::PreviewPicture& out);

}  // namespace qv::native

#include "bridge/world/image_natives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "render/records/engine.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"

namespace qv::native {
namespace {

constexpr double kRequestLifeSeconds = 0.7;

double nowSeconds() { return pc::nowMs() / 1000.0; }

render::PreviewRenderers* renderers(NativeApp* app) {
    return app != nullptr && app->engine ? &app->engine->previews : nullptr;
}

// Runs a native's body; a failure (a mutex error, memory) answers `failed`.
template <typename Result, typename Body>
Result guarded(Result failed, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

bool within(int value, int low, int high) { return value >= low && value <= high; }

// The counts the finished pictures must have been rendered for.
render::RenderedWorld currentWorld(const NativeApp& app) {
    render::RenderedWorld world;
    {
        std::lock_guard<std::mutex> hold(worldMutex());
        const render::LivePlayer& record = render::globalLivePlayer();
        world.sessionCount = record.sessionCount;
        world.zoneMoves = record.zoneMoves;
    }
    world.generation = app.engine->generation;
    return world;
}

int revisionNumber(std::uint32_t revision) { return static_cast<int>(revision % 0x7FFFFFFEu) + 1; }

bool requestKeyed(NativeApp* app, render::KeyedPreviewRenderer render::PreviewRenderers::*which, std::int64_t id,
                  int a, int b, int width, int height) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr) return false;
        render::KeyedPreviewRenderer& renderer = all->*which;
        std::lock_guard<std::mutex> hold(renderer.mutex);
        if (width == 0 && height == 0) {
            if (id == 0 || id == renderer.request.id) renderer.request = {};
            return true;
        }
        if (id == 0 || !within(a, 1, 65535) || !within(b, 1, 65535) || !within(width, 16, 512) ||
            !within(height, 16, 512)) {
            return false;
        }
        renderer.request = {id, a, b, width, height};
        return true;
    });
}

int takeKeyed(NativeApp* app, render::KeyedPreviewRenderer render::PreviewRenderers::*which,
              render::PreviewPicture& out) {
    return guarded(0, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr) return 0;
        const render::RenderedWorld world = currentWorld(*app);
        render::KeyedPreviewRenderer& renderer = all->*which;
        std::lock_guard<std::mutex> hold(renderer.mutex);
        const render::KeyedPreviewRenderer::Request& request = renderer.request;
        if (request.id == 0 || !renderer.ready || !(renderer.renderedFor == request) || !(renderer.world == world) ||
            renderer.picture.width != request.width || renderer.picture.height != request.height) {
            return 0;
        }
        out = renderer.picture;
        return revisionNumber(renderer.revision);
    });
}

bool raceAllowed(int race) { return within(race, 1, 4) || race == 6 || within(race, 11, 14); }

// Stores a slot request, or clears the slot for a zero size.
bool requestSlot(NativeApp* app, int slot, render::PreviewSlots::Request request) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr || !within(slot, 0, 3)) return false;
        std::lock_guard<std::mutex> hold(all->slots.mutex);
        render::PreviewSlots::Slot& target = all->slots.slots[slot];
        if (request.width == 0 && request.height == 0) {
            target.request = {};
            return true;
        }
        if (request.tint >= 0x1000000u || !std::isfinite(request.angle) || request.angle < -180.0f ||
            request.angle > 180.0f || request.id == 0 || !within(request.width, 16, 512) ||
            !within(request.height, 16, 1024) || !within(request.options[0], 0, 7) ||
            !within(request.options[1], 0, 7) || !within(request.options[2], 0, 3) || !within(request.scale, 100, 300) ||
            !raceAllowed(request.race)) {
            return false;
        }
        request.deadline = nowSeconds() + kRequestLifeSeconds;
        target.request = request;
        target.times[0] = nowSeconds();
        return true;
    });
}

// The slot's finished render answers its live request for this world; the
// slots' mutex is held by the caller.
bool slotCurrent(const render::PreviewSlots::Slot& slot, const render::RenderedWorld& world, double now) {
    return slot.request.id != 0 && now < slot.request.deadline && slot.done &&
           slot.renderedFor.sameShape(slot.request) && slot.world == world;
}

}  // namespace

bool requestSceneImage(NativeApp* app, int width, int height, int first, int second) {
    return guarded(false, [&] {
        if (app == nullptr || !app->engine) return false;
        SceneImageRequest& request = app->sceneImage;
        std::lock_guard<std::mutex> hold(request.mutex);
        if (width == 0 && height == 0) {
            request.width = 0;
            request.height = 0;
            request.deadline = 0;
            request.overlay.reset();
            ++request.revision;
            return true;
        }
        if (!within(width, 32, 1536) || !within(height, 32, 2048)) return false;
        const double now = nowSeconds();
        if (now >= request.deadline) request.overlay.reset();
        if (!request.active || request.width != width || request.height != height || request.values[0] != first ||
            request.values[1] != second) {
            ++request.revision;
        }
        request.width = width;
        request.height = height;
        request.values[0] = first;
        request.values[1] = second;
        request.active = true;
        request.deadline = now + kRequestLifeSeconds;
        return true;
    });
}

bool setSceneImageOverlay(NativeApp* app, int width, int height, const std::int32_t* pixels) {
    return guarded(false, [&] {
        if (app == nullptr || !app->engine) return false;
        SceneImageRequest& request = app->sceneImage;
        std::lock_guard<std::mutex> hold(request.mutex);
        if (pixels == nullptr || width <= 0 || height <= 0) {
            if (request.overlay) {
                request.overlay.reset();
                ++request.revision;
            }
            return true;
        }
        if (width > 64 || height > 64) return false;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        const SceneImageRequest::Overlay* stored = request.overlay.get();
        if (stored != nullptr && stored->width == width && stored->height == height &&
            std::memcmp(stored->pixels.data(), pixels, count * sizeof(std::int32_t)) == 0) {
            return true;
        }
        auto overlay = std::make_shared<SceneImageRequest::Overlay>();
        overlay->sequence = ++request.overlaySequence;
        overlay->width = width;
        overlay->height = height;
        overlay->pixels.assign(pixels, pixels + count);
        request.overlay = std::move(overlay);
        ++request.revision;
        return true;
    });
}

bool sceneImageState(NativeApp* app, SceneImageInfo& out) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr) return false;
        std::int32_t width = 0;
        std::int32_t height = 0;
        {
            std::lock_guard<std::mutex> hold(app->sceneImage.mutex);
            const SceneImageRequest& request = app->sceneImage;
            if (!request.active || nowSeconds() >= request.deadline || request.width == 0) return false;
            width = request.width;
            height = request.height;
        }
        std::lock_guard<std::mutex> hold(all->scene.mutex);
        if (!all->scene.ready || all->scene.picture.width != width || all->scene.picture.height != height) return false;
        out.picture = all->scene.picture;
        out.values[0] = all->scene.values[0];
        out.values[1] = all->scene.values[1];
        return true;
    });
}

bool sceneImageTiming(NativeApp* app, SceneImageTiming& out) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr) return false;
        std::lock_guard<std::mutex> hold(all->scene.mutex);
        out.now = nowSeconds();
        std::copy(std::begin(all->scene.times), std::end(all->scene.times), std::begin(out.times));
        out.width = all->scene.picture.width;
        out.height = all->scene.picture.height;
        out.extra[0] = all->scene.extra[0];
        out.extra[1] = all->scene.extra[1];
        return true;
    });
}

bool requestPreviewImageA(NativeApp* app, std::int64_t id, int a, int b, int width, int height) {
    return requestKeyed(app, &render::PreviewRenderers::a, id, a, b, width, height);
}

bool requestPreviewImageB(NativeApp* app, std::int64_t id, int a, int b, int width, int height) {
    return requestKeyed(app, &render::PreviewRenderers::b, id, a, b, width, height);
}

int takePreviewImageA(NativeApp* app, render::PreviewPicture& out) {
    return takeKeyed(app, &render::PreviewRenderers::a, out);
}

int takePreviewImageB(NativeApp* app, render::PreviewPicture& out) {
    return takeKeyed(app, &render::PreviewRenderers::b, out);
}

bool requestPreviewSlot(NativeApp* app, int slot, std::int64_t id, int width, int height, int race, int scale,
                        int optionA, int optionB, int optionC) {
    return requestSlot(app, slot, {id, width, height, race, scale, {optionA, optionB, optionC}, 0xFFFFFF, 0.0f, 0});
}

bool requestPreviewSlot0(NativeApp* app, std::int64_t id, int width, int height, int race, int scale, int optionA,
                         int optionB, int optionC, std::uint32_t tint, float angle) {
    return requestSlot(app, 0, {id, width, height, race, scale, {optionA, optionB, optionC}, tint, angle, 1});
}

bool requestPreviewSlot3(NativeApp* app, std::int64_t id, int width, int height, int race, int scale, int optionA,
                         int optionB, std::uint32_t tint) {
    if (width == 0 && height == 0) {
        return guarded(false, [&] {
            render::PreviewRenderers* all = renderers(app);
            if (all == nullptr) return false;
            std::lock_guard<std::mutex> hold(all->slots.mutex);
            render::PreviewSlots::Slot& slot = all->slots.slots[3];
            if (slot.request.id != id) return false;
            slot = render::PreviewSlots::Slot{};
            return true;
        });
    }
    return requestSlot(app, 3, {id, width, height, race, scale, {optionA, optionB, 0}, tint, 0.0f, 1});
}

bool isPreviewSlotCurrent(NativeApp* app, int slot) {
    render::PreviewPicture ignored;
    return takePreviewSlotImage(app, slot, ignored);
}

bool takePreviewSlotImage(NativeApp* app, int slot, render::PreviewPicture& out) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr || !within(slot, 0, 3)) return false;
        const render::RenderedWorld world = currentWorld(*app);
        std::lock_guard<std::mutex> hold(all->slots.mutex);
        const render::PreviewSlots::Slot& target = all->slots.slots[slot];
        if (!slotCurrent(target, world, nowSeconds())) return false;
        out = target.picture;
        return true;
    });
}

bool previewSlotStatus(NativeApp* app, PreviewSlotStatus (&out)[4]) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr) return false;
        std::lock_guard<std::mutex> hold(all->slots.mutex);
        for (int i = 0; i < 4; ++i) {
            const render::PreviewSlots::Slot& slot = all->slots.slots[i];
            std::copy(std::begin(slot.times), std::end(slot.times), std::begin(out[i].times));
            out[i].id = slot.request.id;
            out[i].width = slot.request.width;
            out[i].height = slot.request.height;
            out[i].done = slot.done;
        }
        return true;
    });
}

bool requestLookImage(NativeApp* app, std::int64_t id, int value, int race, int second, int third,
                      const std::int32_t* equipment, int count, int width, int height) {
    return guarded(false, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr || equipment == nullptr || count != 54) return false;
        render::LookRenderer& renderer = all->look;
        std::lock_guard<std::mutex> hold(renderer.mutex);
        if (width == 0 && height == 0) {
            if (id == 0 || id == renderer.request.id) renderer.request = {};
            return true;
        }
        if (id == 0 || value < 0 || !within(race, 1, 14) || second >= 256 || !within(width, 16, 512) ||
            !within(height, 16, 512)) {
            return false;
        }
        render::LookRenderer::Request request;
        request.id = id;
        request.value = value;
        request.race = race;
        request.second = second;
        request.third = third;
        std::copy(equipment, equipment + 54, request.equipment.begin());
        request.width = width;
        request.height = height;
        renderer.request = request;
        return true;
    });
}

int takeLookImage(NativeApp* app, render::PreviewPicture& out) {
    return guarded(0, [&] {
        render::PreviewRenderers* all = renderers(app);
        if (all == nullptr) return 0;
        render::LookRenderer& renderer = all->look;
        std::lock_guard<std::mutex> hold(renderer.mutex);
        if (renderer.request.id == 0 || !renderer.ready || !(renderer.renderedFor == renderer.request)) return 0;
        out = renderer.picture;
        return revisionNumber(renderer.revision);
    });
}

}  // namespace qv::native

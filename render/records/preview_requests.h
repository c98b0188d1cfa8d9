#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// What the UI asked the engine's preview renderers for, and what they last
// finished. The bridge's natives store requests under each structure's own
// mutex (never the world mutex); the renderers compare against copies taken
// under the same mutex and publish their results there.
namespace qv::render {

// A finished picture: the GL texture and its size, with one value the
// renderer attaches.
struct PreviewPicture {
    std::uint32_t texture = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t value = 0;
};

// What a result was rendered for beyond its request: the session and
// zone-move counts of the world input record and the engine's GL generation.
struct RenderedWorld {
    std::uint32_t sessionCount = 0;
    std::uint32_t zoneMoves = 0;
    std::int32_t generation = 0;

    bool operator==(const RenderedWorld&) const = default;
};

// A renderer of one requested picture: the request the UI renews and the
// last finished picture with what it was made for (none while `ready` is
// false) and its revision counter.
template <typename RequestType>
struct RequestedPicture {
    using Request = RequestType;

    std::mutex mutex;
    Request request;
    bool ready = false;
    Request renderedFor;
    RenderedWorld world;  // the look renderer does not check it
    PreviewPicture picture;
    std::uint32_t revision = 0;
};

// The request of preview renderers A and B.
struct KeyedPreviewRequest {
    std::int64_t id = 0;  // 0: no request
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const KeyedPreviewRequest&) const = default;
};
using KeyedPreviewRenderer = RequestedPicture<KeyedPreviewRequest>;

// The four posed-character preview slots under one mutex.
struct PreviewSlots {
    struct Request {
        std::int64_t id = 0;  // 0: no request
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t race = 0;
        std::int32_t scale = 0;  // percent
        std::int32_t options[3] = {};
        std::uint32_t tint = 0xFFFFFF;
        float angle = 0;  // degrees
        std::int32_t flag = 0;
        double deadline = 0;  // seconds of the steady clock

        // The request a render answers: everything but tint, angle, flag and deadline.
        bool sameShape(const Request& other) const {
            return id == other.id && width == other.width && height == other.height && race == other.race &&
                   scale == other.scale && options[0] == other.options[0] && options[1] == other.options[1] &&
                   options[2] == other.options[2];
        }
    };
    struct Slot {
        Request request;
        Request renderedFor;
        RenderedWorld world;
        PreviewPicture picture;
        bool done = false;
        double times[3] = {};  // requested, started, finished (seconds)
    };

    std::mutex mutex;
    Slot slots[4];
};

// The look renderer's request: a character from a race and a full equipment list.
struct LookRequest {
    std::int64_t id = 0;  // 0: no request
    std::int32_t value = 0;
    std::int32_t race = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
    std::array<std::int32_t, 54> equipment{};
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const LookRequest&) const = default;
};
using LookRenderer = RequestedPicture<LookRequest>;

// The scene image the engine renders while a request is alive.
struct SceneImageRender {
    std::mutex mutex;
    bool ready = false;
    PreviewPicture picture;
    std::int32_t values[2] = {};
    double times[3] = {};  // requested, rendered, published (seconds)
    std::int32_t extra[2] = {};
};

struct PreviewRenderers {
    KeyedPreviewRenderer a;
    KeyedPreviewRenderer b;
    PreviewSlots slots;
    LookRenderer look;
    SceneImageRender scene;
};

}  // namespace qv::render

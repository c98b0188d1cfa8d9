#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/guarded/guarded.h"

namespace qv::ui {

// The bundles through which the login side's 3D views (the intro and the
// character-selection scene) reach the renderer. Each member has a safe
// default; a member the platform leaves empty is reported when it would be
// called. The drawing members come with the views.
struct IntroViewHost {
    // Destroys the view's drawing side (its scene handle, with GL when true).
    std::function<void(void* scene, bool withGl)> destroy;
};

struct ThroneHost {
    std::function<void(void* scene, bool withGl)> destroy;
};

// The intro animation behind the first login screens.
class IntroView {
public:
    explicit IntroView(IntroViewHost host);
    virtual ~IntroView();
    IntroView(const IntroView&) = delete;
    IntroView& operator=(const IntroView&) = delete;

    IntroViewHost host;
    std::atomic<void*> scene{nullptr};  // the drawing side, made by the frame routine
};

// The 3D character-selection scene behind the login panels. A result that
// another thread delivers after the view is gone finds an empty mailbox or a
// false alive flag and is dropped.
class ThroneView {
public:
    // The one pending result of the view's preparation job.
    struct Mailbox {
        std::mutex mutex;
        std::function<void()> callback;
    };

    ThroneView(ThroneHost host, std::string name, std::function<void(bool)> done);
    // Alive flag false, the current request cancelled, the mailbox emptied,
    // then the members released.
    virtual ~ThroneView();
    ThroneView(const ThroneView&) = delete;
    ThroneView& operator=(const ThroneView&) = delete;

    ThroneHost host;
    std::string name;
    std::function<void(bool)> done;
    std::shared_ptr<Mailbox> mailbox;
    core::AliveFlag alive;
    std::atomic<void*> scene{nullptr};
    std::int32_t width = -1;
    std::int32_t height = -1;

private:
    std::mutex mutex_;
    std::shared_ptr<std::atomic<bool>> requestCancel_;  // the current request's token
};

// What a scene view's owner hands over when the UI lets the view go: the
// view it kept alive (the shell retires the scene host slot that shows it).
struct SceneOwner {
    const void* view = nullptr;
};

}  // namespace qv::ui

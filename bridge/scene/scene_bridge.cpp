#include "bridge/scene/scene_bridge.h"

#include <utility>

#include "core/diag/log.h"

namespace qv::ui {
namespace {

constexpr std::int64_t kCopyDeadlineMs = 3000;
constexpr std::int32_t kRetryMs = 32;

void finish(const SceneBridge::Done& done, bool value) {
    if (!done) {
        core::reportEmptyCallback("SceneBridge.ready");
        return;
    }
    done(value);
}

}  // namespace

void SceneBridge::copy(std::int32_t screen, bool hold, std::int32_t requestGeneration, std::int64_t deadline,
                       ImageDone done) {
    if (requestGeneration >= 0 && requestGeneration != generation) return;
    if (port == nullptr) return;
    core::AliveFlag alive = life.flag();
    port->copy(screen, hold,
               [this, alive, requestGeneration, deadline, screen, hold, done = std::move(done)](
                   SceneBridgePort::Result result, SceneBridgePort::Payload payload) {
                   if (!alive->load()) return;
                   if (requestGeneration >= 0 && requestGeneration != generation) return;
                   const auto give = [&](SceneBridgePort::Payload image) {
                       if (!done) {
                           core::reportEmptyCallback("SceneBridge.done");
                           return;
                       }
                       done(std::move(image));
                   };
                   if (result == SceneBridgePort::Result::Copied) {
                       give(std::move(payload));
                       return;
                   }
                   if (result == SceneBridgePort::Result::NotReady && port->nowMs() < deadline) {
                       port->postDelayed(life.guard([this, screen, hold, requestGeneration, deadline, done] {
                                             copy(screen, hold, requestGeneration, deadline, done);
                                         }),
                                         kRetryMs);
                       return;
                   }
                   give(nullptr);
               });
}

void SceneBridge::holdScreen(std::int32_t screen, bool hold, Done done) {
    if (port == nullptr) return;
    const std::int32_t current = ++generation;
    copy(screen, hold, current, port->nowMs() + kCopyDeadlineMs,
         [this, current, done = std::move(done)](SceneBridgePort::Payload payload) {
             if (generation != current) return;
             if (!payload) {
                 finish(done, false);
                 return;
             }
             ready = false;
             port->show(std::move(payload));
             pendingReady = [this, current, done] {
                 if (generation != current) return;
                 ready = true;
                 finish(done, true);
             };
             port->requestFrame();
         });
}

void SceneBridge::reveal(std::int32_t screen, Done done) {
    if (port == nullptr) return;
    const std::int32_t current = generation;
    copy(screen, false, current, port->nowMs() + kCopyDeadlineMs,
         [this, current, done = std::move(done)](SceneBridgePort::Payload payload) {
             if (generation != current) return;
             if (!payload) {
                 finish(done, false);
                 return;
             }
             if (!port->isShown()) {
                 finish(done, true);
                 return;
             }
             pendingReady = [this, current, done] {
                 if (generation != current) return;
                 port->hide();
                 finish(done, true);
             };
             port->requestFrame();
         });
}

void SceneBridge::presented(std::int32_t screen, Done done) {
    if (port == nullptr) return;
    copy(screen, false, -1, port->nowMs() + kCopyDeadlineMs,
         [done = std::move(done)](SceneBridgePort::Payload payload) { finish(done, payload != nullptr); });
}

void SceneBridge::release() {
    ++generation;
    ready = false;
    pendingReady = nullptr;
    if (port == nullptr) return;
    port->cancelAll();
    port->hide();
}

bool SceneBridge::heldAndReady() { return port != nullptr && port->isShown() && ready; }

}  // namespace qv::ui

// The main loop.
//
// One turn: pump window messages -> run at most 256 due UI tasks -> (paused:
// wait 16 ms) -> detach retired scenes -> count deferred releases down ->
// delete retired surfaces -> follow the world view -> hidden world: its
// reduced tick and a short wait; visible world: frame pacing -> the frame
// routine -> when nothing was drawn, wait for a message or the next due task
// (at most 100 ms). Outside the world nothing is paced: the frame routine
// runs every turn and the loop waits only when it drew nothing.

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/message_pump.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/login_ui.h"

namespace pcshell {
namespace {

constexpr std::int32_t kTasksPerTurn = 256;
constexpr std::int32_t kPausedWaitMs = 16;
constexpr std::int32_t kIdleWaitMs = 100;
constexpr std::int32_t kHiddenWaitMs = 16;
constexpr std::int32_t kF12WaitMs = 50;
constexpr std::int32_t kInactiveFps = 15;

// The wait of a turn: `limit`, or less when a task comes due sooner.
std::int32_t waitFor(std::int32_t limit) {
    const std::int32_t due = uiThreadRegistry().msUntilNextDue();
    return due < 0 ? limit : std::min(due, limit);
}

}  // namespace

int PcShell::run() {
    // A close asked for while the shell started is not forgotten.
    running_ = !quitRequested_.load();
    while (running_ && pc::pumpMessages()) {
        uiThreadRegistry().runDue(kTasksPerTurn);
        if (!running_) break;
        ++loopTurns_;
        if (quitRequested_.load()) {
            pc::waitMessages(kPausedWaitMs);
            continue;
        }
        endOfTurnReleases();
        applyWorldView();
        if (worldState_ == 1 && gameUi_ && worldViewInBackground_) {
            if (nativeWorld_) qv::native::worldFrame(nativeWorld_.get());
            pc::waitMessages(waitFor(backgrounded ? kF12WaitMs : kHiddenWaitMs));
            continue;
        }
        if (worldState_ == 1 && !paceWorldFrame()) continue;
        if (!frame()) pc::waitMessages(waitFor(kIdleWaitMs));
    }
    running_ = false;
    quitRequested_.store(true);
    if (worldState_ == 1) leaveWorld(false, nullptr);
    return 0;
}

void PcShell::endOfTurnReleases() {
    releaseRetiredSceneHosts(false);
    for (auto entry = deferredReleases_.begin(); entry != deferredReleases_.end();) {
        entry = --entry->second <= 0 ? deferredReleases_.erase(entry) : std::next(entry);
    }
    retiredFields_.clear();
    retired.clear();
}

bool PcShell::paceWorldFrame() {
    const std::int32_t limit = frameRateLimit();
    std::int32_t fps = limit;
    if (!windowFocused_) fps = limit <= 0 ? kInactiveFps : std::min(limit, kInactiveFps);
    if (fps <= 0) return true;
    const double frameMs = 1000.0 / fps;
    const double now = pc::nowMs();
    // After a stall the deadline restarts now instead of running a burst.
    if (frameDeadline_ == 0 || now - frameDeadline_ > 2 * frameMs) frameDeadline_ = now;
    if (frameDeadline_ > now + 0.5) {
        pc::waitMessages(waitFor(std::max(static_cast<std::int32_t>(frameDeadline_ - pc::nowMs()), 0)));
        return false;
    }
    frameDeadline_ += frameMs;
    return true;
}

std::int32_t PcShell::frameRateLimit() {
    if (!nativeWorld_) return 0;
    const std::vector<std::int32_t> pair = nativeWorldPort_.readFrameRateAndTextures();
    return pair.empty() ? 0 : pair.front();
}

void PcShell::deferRelease(std::shared_ptr<void> holder, std::int32_t turns) {
    if (!holder) return;
    deferredReleases_.emplace_back(std::move(holder), turns);
}

}  // namespace pcshell

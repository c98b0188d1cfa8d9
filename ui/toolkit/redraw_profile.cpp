#include "ui/toolkit/redraw_profile.h"

#include <atomic>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "ui/toolkit/surface.h"

namespace qv::ui::redraw_profile {
namespace {

std::atomic<bool> gEnabled{false};
std::mutex gMutex;
std::map<std::string, std::int64_t> gCounts;

}  // namespace

void enable() { gEnabled.store(true); }

bool enabled() { return gEnabled.load(); }

void count(const Surface& surface) {
    const char* name = typeid(surface).name();
    std::lock_guard<std::mutex> hold(gMutex);
    ++gCounts[name];
}

std::map<std::string, std::int64_t> take() {
    std::lock_guard<std::mutex> hold(gMutex);
    return std::exchange(gCounts, {});
}

}  // namespace qv::ui::redraw_profile

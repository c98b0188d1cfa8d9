#include "ui/toolkit/ui_scale.h"

#include <atomic>

namespace qv::ui::ui_scale {

namespace {
std::atomic<float> gBase{1.0f};
std::atomic<float> gShared{1.0f};
std::atomic<std::int32_t> gWidth{0};
std::atomic<std::int32_t> gHeight{0};
}  // namespace

float base() { return gBase.load(); }
float shared() { return gShared.load(); }
std::int32_t screenWidth() { return gWidth.load(); }
std::int32_t screenHeight() { return gHeight.load(); }

void publish(float baseScale, float sharedScale, std::int32_t width, std::int32_t height) {
    gBase.exchange(baseScale);
    gShared.exchange(sharedScale);
    gWidth.exchange(width);
    gHeight.exchange(height);
}

}  // namespace qv::ui::ui_scale

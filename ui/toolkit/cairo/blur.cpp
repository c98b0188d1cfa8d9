#include "ui/toolkit/cairo/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::render {

namespace {

constexpr double kExactSigmaLimit = 2.0;

// One pass over `count` values spaced `step` apart.
void convolve(std::uint8_t* line, int count, int step, const std::vector<std::uint32_t>& kernel, std::uint32_t total,
              std::vector<std::uint8_t>& scratch) {
    const int radius = static_cast<int>(kernel.size() / 2);
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * step];
    for (int i = 0; i < count; ++i) {
        std::uint64_t sum = 0;
        const int from = std::max(0, i - radius), to = std::min(count - 1, i + radius);
        for (int j = from; j <= to; ++j)
            sum +=
                std::uint64_t{scratch[static_cast<std::size_t>(j)]} * kernel[static_cast<std::size_t>(j - i + radius)];
        line[static_cast<std::ptrdiff_t>(i) * step] = static_cast<std::uint8_t>((sum + total / 2) / total);
    }
}

void boxPass(std::uint8_t* line, int count, int step, int radius, std::vector<std::uint8_t>& scratch) {
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * step];
    const std::uint32_t width = static_cast<std::uint32_t>(2 * radius + 1);
    std::uint32_t sum = 0;
    for (int j = 0; j <= std::min(radius, count - 1); ++j) sum += scratch[static_cast<std::size_t>(j)];
    for (int i = 0; i < count; ++i) {
        line[static_cast<std::ptrdiff_t>(i) * step] = static_cast<std::uint8_t>((sum + width / 2) / width);
        const int enter = i + radius + 1, leave = i - radius;
        if (enter < count) sum += scratch[static_cast<std::size_t>(enter)];
        if (leave >= 0) sum -= scratch[static_cast<std::size_t>(leave)];
    }
}

std::vector<int> boxRadii(double sigma) {
    constexpr int kPasses = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m =
        (12 * sigma * sigma - kPasses * lower * lower - 4.0 * kPasses * lower - 3.0 * kPasses) / (-4.0 * lower - 4);
    const int smaller = static_cast<int>(std::lround(m));
    std::vector<int> radii;
    for (int i = 0; i < kPasses; ++i) radii.push_back(((i < smaller ? lower : upper) - 1) / 2);
    return radii;
}

}  // namespace

void blurAlpha(std::uint8_t* data, int width, int height, int stride, double sigma) {
    if (!(sigma > 0) || width <= 0 || height <= 0) return;
    std::vector<std::uint8_t> scratch;
    if (sigma < kExactSigmaLimit) {
        const int radius = static_cast<int>(std::ceil(sigma * 3));
        std::vector<std::uint32_t> kernel(static_cast<std::size_t>(2 * radius + 1));
        std::uint32_t total = 0;
        for (int i = -radius; i <= radius; ++i) {
            const auto w = static_cast<std::uint32_t>(std::lround(65536.0 * std::exp(-(i * i) / (2 * sigma * sigma))));
            kernel[static_cast<std::size_t>(i + radius)] = w;
            total += w;
        }
        for (int y = 0; y < height; ++y)
            convolve(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, kernel, total, scratch);
        for (int x = 0; x < width; ++x) convolve(data + x, height, stride, kernel, total, scratch);
        return;
    }
    for (int radius : boxRadii(sigma)) {
        if (radius <= 0) continue;
        for (int y = 0; y < height; ++y)
            boxPass(data + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x) boxPass(data + x, height, stride, radius, scratch);
    }
}

}  // namespace qv::render

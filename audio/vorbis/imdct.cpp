#include "audio/vorbis/imdct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pcshell {

VorbisImdct::VorbisImdct(std::int32_t n) : n_(n) {
    const std::int32_t m = n / 4;
    twiddleCos_.resize(static_cast<std::size_t>(m));
    twiddleSin_.resize(static_cast<std::size_t>(m));
    for (std::int32_t k = 0; k < m; ++k) {
        const double theta = 2.0 * std::numbers::pi * (k + 0.125) / n;
        twiddleCos_[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(theta));
        twiddleSin_[static_cast<std::size_t>(k)] = static_cast<float>(-std::sin(theta));
    }
    const std::int32_t roots = std::max(1, n / 8);
    fftCos_.resize(static_cast<std::size_t>(roots));
    fftSin_.resize(static_cast<std::size_t>(roots));
    for (std::int32_t r = 0; r < roots; ++r) {
        const double phi = 2.0 * std::numbers::pi * r / m;
        fftCos_[static_cast<std::size_t>(r)] = static_cast<float>(std::cos(phi));
        fftSin_[static_cast<std::size_t>(r)] = static_cast<float>(-std::sin(phi));
    }
    int bits = 0;
    while ((1 << bits) < m) ++bits;
    bitReverse_.resize(static_cast<std::size_t>(m));
    for (std::int32_t k = 0; k < m; ++k) {
        std::int32_t reversed = 0;
        for (int b = 0; b < bits; ++b) reversed |= ((k >> b) & 1) << (bits - 1 - b);
        bitReverse_[static_cast<std::size_t>(k)] = reversed;
    }
    re_.resize(static_cast<std::size_t>(m));
    im_.resize(static_cast<std::size_t>(m));
    temp_.resize(static_cast<std::size_t>(n / 2));
}

void VorbisImdct::inverse(const float* input, float* output) {
    const std::int32_t n = n_;
    const std::int32_t half = n / 2;
    const std::int32_t m = n / 4;
    float* re = re_.data();
    float* im = im_.data();
    const float* tc = twiddleCos_.data();
    const float* ts = twiddleSin_.data();

    // Pre-rotation into bit-reversed order.
    for (std::int32_t j = 0; j < m; ++j) {
        const float a = input[2 * j];
        const float b = input[half - 1 - 2 * j];
        const std::int32_t to = bitReverse_[static_cast<std::size_t>(j)];
        re[to] = a * tc[j] - b * ts[j];
        im[to] = a * ts[j] + b * tc[j];
    }

    // Radix-2 decimation in time.
    const float* wc = fftCos_.data();
    const float* ws = fftSin_.data();
    for (std::int32_t span = 2; span <= m; span *= 2) {
        const std::int32_t halfSpan = span / 2;
        const std::int32_t stride = m / span;
        for (std::int32_t g = 0; g < m; g += span) {
            for (std::int32_t l = 0; l < halfSpan; ++l) {
                const float wr = wc[stride * l];
                const float wi = ws[stride * l];
                const std::int32_t top = g + l;
                const std::int32_t bottom = top + halfSpan;
                const float tr = re[bottom] * wr - im[bottom] * wi;
                const float ti = re[bottom] * wi + im[bottom] * wr;
                re[bottom] = re[top] - tr;
                im[bottom] = im[top] - ti;
                re[top] += tr;
                im[top] += ti;
            }
        }
    }

    // Post-rotation.
    float* temp = temp_.data();
    for (std::int32_t k = 0; k < m; ++k) {
        const float c = re[k];
        const float d = im[k];
        temp[2 * k] = c * tc[k] - d * ts[k];
        temp[half - 1 - 2 * k] = -(c * ts[k] + d * tc[k]);
    }

    // Unfold the N/2 values into N samples with the MDCT's symmetries.
    for (std::int32_t i = 0; i < m; ++i) output[i] = temp[m + i];
    for (std::int32_t i = m; i < 3 * m; ++i) output[i] = -temp[3 * m - 1 - i];
    for (std::int32_t i = 3 * m; i < n; ++i) output[i] = -temp[i - 3 * m];
}

}  // namespace pcshell

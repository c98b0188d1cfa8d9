#pragma once

#include <cstdint>
#include <vector>

namespace pcshell {

// The inverse MDCT of one Vorbis block size N (a power of two, 64..8192):
//   y[n] = sum_k X[k] cos(2pi/N (n + 1/2 + N/4)(k + 1/2)), no normalising factor,
// through an N/4-point complex FFT with pre- and post-rotation. Tables are
// built once; a call only uses the object's own work arrays, so one object
// serves one caller at a time.
class VorbisImdct {
public:
    explicit VorbisImdct(std::int32_t n);

    // N/2 inputs, N outputs.
    void inverse(const float* input, float* output);

    std::int32_t size() const { return n_; }

private:
    std::int32_t n_;
    std::vector<float> twiddleCos_, twiddleSin_;        // N/4 rotations
    std::vector<float> fftCos_, fftSin_;                // max(1, N/8) FFT roots
    std::vector<std::int32_t> bitReverse_;              // N/4
    std::vector<float> re_, im_;                        // N/4 work
    std::vector<float> temp_;                           // N/2 rotated output
};

}  // namespace pcshell

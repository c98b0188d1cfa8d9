#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/formats/byte_reader.h"
#include "render/formats/camera_file.h"
#include "render/records/character.h"

namespace {

void checkTrack(const m3::KeyTrack& track) {
    for (const m3::Key4& key : track.keys) {
        for (float value : key) {
            if (!std::isfinite(value)) __builtin_trap();
        }
    }
}

}  // namespace

// The first byte picks what the rest is: 0 a camera file, 1 a run of vector
// key tracks, 2 a run of transform records, 3 a run of short strings. Readers
// fail only with std::runtime_error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    try {
        if (data[0] % 4 == 0) {
            m3::M3Camera camera;
            m3::readM3Camera(camera, std::move(bytes), "fuzz.m3camera");
            if (!(camera.fieldOfView > 0) || camera.viewportWidth == 0) __builtin_trap();
            return 0;
        }
        m3::ByteReader reader(std::move(bytes), "fuzz");
        while (reader.remaining() > 0) {
            switch (data[0] % 4) {
                case 1: {
                    m3::KeyTrack track;
                    m3::readKeyTrack(reader, track, 0);
                    checkTrack(track);
                    break;
                }
                case 2: {
                    m3::AnimatedTransform transform;
                    m3::readTransform(reader, transform);
                    checkTrack(transform.rotationKeys);
                    break;
                }
                default: {
                    std::string text;
                    m3::readShortString(reader, text);
                    if (text.size() > 4096) __builtin_trap();
                }
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}

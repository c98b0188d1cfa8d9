#include "render/formats/camera_file.h"

#include <stdexcept>

#include "render/formats/byte_reader.h"
#include "render/formats/checks.h"

namespace m3 {
namespace {

constexpr float kMaxFieldOfView = 3.1415927f;
constexpr std::uint32_t kMaxViewportSide = 65536;

void checkLens(const M3Camera& camera) {
    qv::render::ensure(camera.fieldOfView > 0 && camera.fieldOfView < kMaxFieldOfView && camera.aspect > 0 &&
                           camera.nearPlane > 0 && camera.farPlane > camera.nearPlane,
                       "Invalid M3Camera lens");
}

void checkViewport(const M3Camera& camera) {
    const auto side = [](std::uint32_t value) { return value >= 1 && value <= kMaxViewportSide; };
    qv::render::ensure(side(camera.viewportWidth) && side(camera.viewportHeight) && camera.minDepth >= 0 &&
                           camera.maxDepth <= 1 && camera.maxDepth > camera.minDepth,
                       "Invalid M3Camera viewport");
}

}  // namespace

M3Camera& readM3Camera(M3Camera& camera, std::vector<std::uint8_t> bytes, std::string name) {
    ByteReader reader(std::move(bytes), std::move(name));
    M3Camera read;
    readShortString(reader, read.name);
    readFloats(reader, read.eye, 3);
    readFloats(reader, read.orientation, 4);
    readFloats(reader, read.up, 3);
    readKeyTrack(reader, read.eyeKeys, 0);
    readKeyTrack(reader, read.targetKeys, 0);
    readKeyTrack(reader, read.upKeys, 0);
    readFloats(reader, read.target, 3);
    readFloats(reader, read.secondBasis, 9);
    read.fieldOfView = readFloat(reader);
    read.aspect = readFloat(reader);
    read.nearPlane = readFloat(reader);
    read.farPlane = readFloat(reader);
    read.viewportX = reader.i32le();
    read.viewportY = reader.i32le();
    read.viewportWidth = readU32(reader);
    read.viewportHeight = readU32(reader);
    read.minDepth = readFloat(reader);
    read.maxDepth = readFloat(reader);
    readFloats(reader, &read.matrices[0][0], 48);
    readFloats(reader, read.extraValues, 24);
    const std::uint32_t fog = readU32(reader);
    if (fog > 1) throw std::runtime_error("Invalid M3Camera fog BOOL");
    read.fog = fog == 1;
    read.fogValue = readU32(reader);
    reader.expectEnd();

    checkLens(read);
    checkViewport(read);
    checkCameraBasis(read.eye, read.target, read.up);
    checkCameraBasis(read.secondBasis, read.secondBasis + 3, read.secondBasis + 6);
    camera = std::move(read);
    return camera;
}

}  // namespace m3

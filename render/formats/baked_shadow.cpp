#include "render/formats/baked_shadow.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "render/formats/byte_reader.h"

namespace m3 {
namespace {

constexpr char kMagic[4] = {'K', 'S', 'B', '1'};
constexpr std::int32_t kMinSide = 64;
constexpr std::int32_t kMaxSide = 4096;
constexpr float kExtentTolerance = 0.01f;

}  // namespace

StaticShadowCache readBakedGroundShadow(std::vector<std::uint8_t> bytes, float expectedExtent) {
    ByteReader reader(std::move(bytes), "baked ground shadow");
    if (std::memcmp(reader.bytes(4).data(), kMagic, 4) != 0) throw std::runtime_error("Invalid shadow bake version");
    const std::int32_t side = qv::core::readCount(reader, kMaxSide);
    const float extent = readFloat(reader);
    if (side < kMinSide || !std::has_single_bit(std::uint32_t(side)) ||
        !(std::fabs(extent - expectedExtent) < kExtentTolerance)) {
        throw std::runtime_error("Shadow bake dimensions");
    }
    StaticShadowCache shadow;
    const std::span<const std::uint8_t> mask = reader.bytes(std::uint64_t(side) * std::uint64_t(side));
    reader.expectEnd();
    shadow.size = side;
    shadow.extent = extent;
    shadow.mask.assign(mask.begin(), mask.end());
    return shadow;
}

}  // namespace m3

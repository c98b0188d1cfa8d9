#include "render/formats/opd_header.h"

#include <cmath>
#include <stdexcept>

namespace m3 {
namespace {

constexpr std::int32_t kMaxLeadWord = 512;
constexpr std::uint32_t kMaxVersion = 2;
constexpr std::uint32_t kMaxVersionedNameWord = 511;
constexpr float kMaxDimension = 4096.0f;
constexpr float kCellSize = 16.0f;
constexpr float kCellsPerUnit = 0.0625f;
constexpr std::int32_t kMaxCollisionTriangles = 1000000;

// The cell table a client skips.
constexpr std::uint32_t kMaxCellShapeWord = 100000;
constexpr std::uint32_t kMaxCellShapeIndices = 20000;
constexpr std::uint32_t kMaxSubCellPolygons = 1000000;
constexpr int kSubCells = 16;
constexpr std::uint64_t kShapeIndexBytes = 2;
constexpr std::uint64_t kPolygonBytes = 12;

// Two layouts share the lead word: a small version followed by a name
// length, or the length of a name followed by the version.
void readVersionAndName(ByteReader& reader) {
    const std::int32_t lead = qv::core::readCount(reader, kMaxLeadWord);
    if (lead <= std::int32_t(kMaxVersion) && reader.has(4)) {
        const std::uint64_t at = reader.position();
        const std::uint32_t next = readU32(reader);
        reader.seek(at);
        if (next >= 1 && next <= kMaxVersionedNameWord) {
            skipShortString(reader);
            return;
        }
    }
    reader.skip(std::uint64_t(lead));
    if (readU32(reader) > kMaxVersion) throw std::runtime_error("Unsupported OPD header version");
}

bool validDimension(float value) {
    return value > 0.0f && value <= kMaxDimension && std::fmod(value, kCellSize) == 0.0f;
}

void readCollisionCorners(ByteReader& reader, std::vector<V3>& corners) {
    const std::uint64_t count = 3 * std::uint64_t(qv::core::readCount(reader, kMaxCollisionTriangles));
    requireFloats(reader, 3 * count);
    corners.reserve(corners.size() + count);
    for (std::uint64_t i = 0; i < count; ++i) corners.push_back(readV3(reader));
}

void skipCell(ByteReader& reader) {
    if (readBoundedWord(reader, kMaxCellShapeWord) == 0) return;
    reader.skip(kShapeIndexBytes * readBoundedWord(reader, kMaxCellShapeIndices));
    for (int i = 0; i < kSubCells; ++i) reader.skip(kPolygonBytes * readBoundedWord(reader, kMaxSubCellPolygons));
}

}  // namespace

std::uint32_t readBoundedWord(ByteReader& reader, std::uint32_t max) {
    const std::uint64_t at = reader.position();
    const std::uint32_t value = readU32(reader);
    if (value > max) {
        throw std::runtime_error(reader.name() + ": invalid count at " + std::to_string(at) + ": " +
                                 std::to_string(std::int32_t(value)) + " (max " + std::to_string(max) + ")");
    }
    return value;
}

void readOpdHeader(ByteReader& reader, std::vector<V3>& corners) {
    readVersionAndName(reader);
    const float width = readFloat(reader);
    const float length = readFloat(reader);
    if (!validDimension(width) || !validDimension(length)) throw std::runtime_error("Invalid OPD dimensions");
    readCollisionCorners(reader, corners);
    const int rows = int(length * kCellsPerUnit);
    const int columns = int(width * kCellsPerUnit);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) skipCell(reader);
    }
}

std::vector<V3> readOpdCollision(const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    ByteReader reader = ByteReader::over(bytes, fileName);
    std::vector<V3> corners;
    readOpdHeader(reader, corners);
    return corners;
}

}  // namespace m3

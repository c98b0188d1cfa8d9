#include "render/formats/pmesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace m3 {
namespace {

constexpr std::int32_t kMaxSteps = 65535;
constexpr std::int32_t kMaxChanges = 1000000;
constexpr std::int32_t kMaxVertices = 65535;
constexpr std::int32_t kMaxIndices = 1000000;
constexpr std::int32_t kMaxExtraEntries = 10000;
constexpr std::uint64_t kFloatsPerVertex = 8;
constexpr std::uint64_t kIndexBytes = 2;
constexpr std::uint64_t kStepBytes = 24;
constexpr std::uint64_t kExtraEntryBytes = 8;
constexpr std::int32_t kMinCapture = 24;
constexpr std::int32_t kMinCaptureSource = 96;

struct Step {
    std::int32_t indicesAdded = 0;
    std::int32_t changeCount = 0;
    std::int32_t verticesAdded = 0;
    std::int32_t changeStart = 0;
};

struct Counts {
    std::int32_t steps = 0;
    std::int32_t changes = 0;
    std::int32_t vertices = 0;
    std::int32_t indices = 0;
};

static_assert(sizeof(MeshVertex) == kFloatsPerVertex * sizeof(float), "a vertex is read as 8 floats in a row");

Step readStep(ByteReader& reader, const Counts& counts) {
    Step step;
    step.indicesAdded = qv::core::readCount(reader, counts.indices);
    step.changeCount = qv::core::readCount(reader, counts.changes);
    step.verticesAdded = qv::core::readCount(reader, counts.vertices);
    step.changeStart = std::int32_t(readU32(reader));
    reader.skip(8);  // a field nobody reads, then a reserved one
    if (step.changeStart < 0 || std::int64_t(step.changeStart) + step.changeCount > counts.changes) {
        throw std::runtime_error("PMesh change range " + reader.name());
    }
    return step;
}

// Each list is read only once its bytes are known to be there; when they are
// not, it is read item by item, without keeping anything, to the failure the
// item that runs out (or an earlier bad item) gives.
template <typename ReadItem>
void requireItems(ByteReader& reader, std::uint64_t count, std::uint64_t itemBytes, ReadItem readItem) {
    if (count <= reader.remaining() / itemBytes) return;
    for (;;) readItem();
}

// The captured stage: the first n working indices, all naming vertices that
// exist at this stage.
void capture(std::vector<MeshVertex>* lowDetail, const std::vector<MeshVertex>& vertices,
             const std::vector<std::uint16_t>& working, std::int32_t n, std::int32_t v, std::int32_t limit,
             std::int32_t indexCount) {
    if (lowDetail == nullptr || !lowDetail->empty() || indexCount < kMinCaptureSource || n < kMinCapture ||
        n > limit || n % 3 != 0) {
        return;
    }
    if (!std::all_of(working.begin(), working.begin() + n, [v](std::uint16_t index) { return index < v; })) return;
    lowDetail->reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) lowDetail->push_back(vertices[working[std::size_t(i)]]);
}

}  // namespace

std::vector<MeshVertex> readPmesh(ByteReader& reader, bool requireEnd, std::vector<MeshVertex>* lowDetail) {
    if (lowDetail != nullptr) lowDetail->clear();
    skipShortString(reader);
    Counts counts;
    counts.steps = qv::core::readCount(reader, kMaxSteps);
    counts.changes = qv::core::readCount(reader, kMaxChanges);
    counts.vertices = qv::core::readCount(reader, kMaxVertices);
    counts.indices = qv::core::readCount(reader, kMaxIndices);
    const std::int32_t coarseVertices = qv::core::readCount(reader, counts.vertices);
    const std::int32_t coarseIndices = qv::core::readCount(reader, counts.indices);
    if (counts.vertices < 1 || counts.indices % 3 != 0) {
        throw std::runtime_error("Invalid PMesh dimensions " + reader.name());
    }

    requireFloats(reader, std::uint64_t(counts.vertices) * kFloatsPerVertex);
    std::vector<MeshVertex> vertices(std::size_t(counts.vertices));
    readFloats(reader, vertices.front().position, std::uint64_t(counts.vertices) * kFloatsPerVertex);

    requireItems(reader, std::uint64_t(counts.indices), kIndexBytes, [&] { reader.u16le(); });
    std::vector<std::uint16_t> working(std::size_t(counts.indices));
    const std::span<const std::uint8_t> indexBytes = reader.bytes(std::uint64_t(counts.indices) * kIndexBytes);
    for (std::size_t i = 0; i < working.size(); ++i) {
        working[i] = qv::core::loadLittleEndian<std::uint16_t>(indexBytes.data() + kIndexBytes * i);
    }

    requireItems(reader, std::uint64_t(counts.steps), kStepBytes, [&] { readStep(reader, counts); });
    std::vector<Step> steps(std::size_t(counts.steps));
    for (Step& step : steps) step = readStep(reader, counts);

    const std::int32_t lastIndex = counts.indices - 1;
    const std::vector<std::int32_t> changes = readCounts(reader, std::uint64_t(counts.changes), lastIndex);

    reader.skip(std::uint64_t(qv::core::readCount(reader, kMaxExtraEntries)) * kExtraEntryBytes);
    if (requireEnd) reader.expectEnd();

    // Expansion: the working list starts as the file's and every step
    // redirects its changed positions to the newest vertex.
    const std::int32_t limit = std::max(kMinCapture, 2 * (counts.indices / 3));
    std::int32_t v = coarseVertices;
    std::int32_t n = coarseIndices;
    const auto nextTakesOver = [&](std::size_t next) {
        return next >= steps.size() || std::int64_t(n) + steps[next].indicesAdded > limit;
    };
    // Captured aside: the caller's list is filled only when the whole mesh read.
    std::vector<MeshVertex> captured;
    std::vector<MeshVertex>* capturing = lowDetail != nullptr ? &captured : nullptr;
    if (nextTakesOver(0)) capture(capturing, vertices, working, n, v, limit, counts.indices);
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const Step& step = steps[s];
        v += step.verticesAdded;
        n += step.indicesAdded;
        if (v > counts.vertices || n > counts.indices) throw std::runtime_error("PMesh split overflow");
        for (std::int32_t j = 0; j < step.changeCount; ++j) {
            working[std::size_t(changes[std::size_t(step.changeStart + j)])] = std::uint16_t(v - 1);
        }
        if (nextTakesOver(s + 1)) capture(capturing, vertices, working, n, v, limit, counts.indices);
    }
    if (v != counts.vertices || n != counts.indices) {
        throw std::runtime_error("PMesh did not reach full LOD " + reader.name());
    }

    std::vector<MeshVertex> triangles;
    triangles.reserve(working.size());
    for (std::uint16_t index : working) {
        if (index >= counts.vertices) throw std::runtime_error("PMesh index out of range " + reader.name());
        triangles.push_back(vertices[index]);
    }
    if (lowDetail != nullptr) *lowDetail = std::move(captured);
    return triangles;
}

std::vector<MeshVertex> loadPmesh(ByteReader& reader, bool requireEnd) {
    return readPmesh(reader, requireEnd, nullptr);
}

}  // namespace m3

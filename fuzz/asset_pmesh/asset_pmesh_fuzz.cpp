#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "render/formats/pmesh.h"

// The first byte's low bit says whether the mesh must end the data; the rest
// is the mesh. A read mesh is whole triangles, and a low-detail list is a
// smaller whole triangle list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    m3::ByteReader reader(std::vector<std::uint8_t>(data + 1, data + size), "fuzz.m3pmesh");
    std::vector<m3::MeshVertex> lowDetail;
    try {
        const std::vector<m3::MeshVertex> triangles = m3::readPmesh(reader, (data[0] & 1) != 0, &lowDetail);
        if (triangles.size() % 3 != 0 || lowDetail.size() % 3 != 0 ||
            (!lowDetail.empty() && lowDetail.size() >= triangles.size())) {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
        if (!lowDetail.empty()) __builtin_trap();
    }
    return 0;
}

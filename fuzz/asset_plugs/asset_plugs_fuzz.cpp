#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "render/catalogs/cape_catalog.h"
#include "render/formats/plug_file.h"
#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/cape_files.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"

namespace {

// The first byte picks what the rest is: 0 a plug read onto a four-joint
// rig (its mesh "item/blade.m3pmesh" is there), or, for the sample capes'
// code 1203 of race 2, 1 its cloak plug, 2 the cape mesh, 3 "live/capes.txt",
// 4 "live/cape-types.tsv".
constexpr const char* kPlugPath = "item/blade.m3cplug";
constexpr const char* kCapeFiles[] = {"item/cloak_102.m3cplug", "item/cloak_mesh.m3cmesh", "live/capes.txt",
                                      "live/cape-types.tsv"};

const qv::testing::DataFiles& capes() {
    static const qv::testing::DataFiles files = [] {
        qv::testing::DataFiles built = qv::testing::capeCatalogFiles(qv::testing::sampleCapes());
        std::vector<qv::testing::MeshVertexSpec> vertices(3);
        vertices[1].position = {1, 0, 0};
        vertices[2].position = {0, 0, 1};
        built["item/blade.m3pmesh"] =
            qv::testing::writePmesh(qv::testing::progressiveMesh(vertices, {0, 1, 2}, 3).spec);
        return built;
    }();
    return files;
}

void readPlugOnRig(qv::testing::DataFiles files, std::string bytes) {
    files[kPlugPath] = std::move(bytes);
    m3::Character rig = qv::testing::boundRig(4, 1.0f);
    try {
        m3::readPlug(rig, qv::testing::memoryLoader(std::move(files)), kPlugPath, -1, false, 1.0f);
    } catch (const std::runtime_error&) {
        if (!rig.parts.empty()) __builtin_trap();  // a failed plug leaves the character as it was
        return;
    }
    for (const m3::Part& part : rig.parts) {
        if (part.bone < 0 || part.bone >= 4 || part.indices.size() != part.vertices.size() ||
            part.output.size() != part.vertices.size()) {
            __builtin_trap();
        }
    }
}

void buildSampleCape(qv::testing::DataFiles files, int selector, std::string bytes) {
    files[kCapeFiles[selector - 1]] = std::move(bytes);
    m3::CapeRecord cape;
    try {
        m3::buildCape(cape, qv::testing::memoryLoader(std::move(files)), 1203, 200, 100, 50, 2, selector % 2 == 0);
    } catch (const std::runtime_error&) {
        if (cape.ready) __builtin_trap();
        return;
    }
    if (!cape.ready || cape.triangles.size() % 3 != 0 || cape.restTriangles.size() != cape.triangles.size() ||
        cape.swayA.size() != cape.triangles.size() || !(cape.height >= 0.1f)) {
        __builtin_trap();
    }
    const auto pixels = cape.texture.pixelBytes();
    if (pixels.size() != std::size_t(cape.texture.width) * std::size_t(cape.texture.height) * 4) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int selector = data[0] % 5;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (selector == 0) {
        readPlugOnRig(capes(), std::move(bytes));
    } else {
        buildSampleCape(capes(), selector, std::move(bytes));
    }
    return 0;
}

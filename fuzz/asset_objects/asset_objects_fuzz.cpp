#include <cstddef>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "render/formats/clan_flags.h"
#include "render/formats/collision_grid.h"
#include "render/formats/opd_header.h"
#include "render/formats/opd_objects.h"
#include "render/formats/opdsub.h"
#include "render/loading/world_prefetch.h"
#include "testing/support/seeds.h"

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Serves the object file, then by kind the mesh, texture, texture index and
// replacement sections; a section the input lacks is a missing file.
m3::AssetLoader sectionLoader(const std::vector<std::string_view>& files) {
    return [files](const std::string& path) {
        const auto section = [&](std::size_t i) {
            if (i >= files.size()) throw std::runtime_error("Asset unavailable: " + path);
            return bytesOf(files[i]);
        };
        if (path.ends_with(".opd")) return section(0);
        if (path.ends_with(".m3pmesh")) return section(1);
        if (path.ends_with("index.tsv")) return section(3);
        if (path.ends_with(".dds")) return section(4);
        return section(2);
    };
}

// What a loaded file must hold whatever its bytes: whole triangles, texture
// ids within the textures, one matrix a shape, slots within the slots.
void checkObjects(const m3::WorldObjects& objects) {
    if (objects.shapeMatrices.size() != std::size_t(objects.shapeCount)) __builtin_trap();
    if (objects.collisionVertices.size() % 3 != 0) __builtin_trap();
    for (const qv::render::ObjectBatch& batch : objects.batches) {
        if (batch.vertices.empty() || batch.vertices.size() % 3 != 0 || batch.lowDetailVertices.size() % 3 != 0) {
            __builtin_trap();
        }
        for (std::int32_t id : batch.textureIds) {
            if (id < -1 || id >= std::int32_t(objects.textures.size())) __builtin_trap();
        }
        if (batch.animationSlot >= std::int32_t(objects.animatedShapes.size())) __builtin_trap();
    }
    for (const auto& [index, bytes] : objects.pcTextures) {
        if (index < 0 || index >= std::int32_t(objects.textures.size()) || bytes.size() > 25165824) __builtin_trap();
    }
}

void loadObjects(std::string_view input) {
    const m3::AssetLoader loader = sectionLoader(qv::testing::seedSections(input));
    int warnings = 0;
    const m3::ResourceWarning warning = [&](const std::string&) { ++warnings; };
    for (const bool events : {true, false}) {
        m3::WorldObjects objects;
        try {
            m3::loadOpdObjects(objects, loader, "zones/vezezoz.opd", events ? warning : m3::ResourceWarning{}, {},
                               events);
            checkObjects(objects);
        } catch (const std::runtime_error&) {
        }
    }
}

void readCollision(std::string_view input) {
    const std::vector<std::uint8_t> bytes = bytesOf(input);
    std::vector<m3::V3> corners;
    try {
        corners = m3::readOpdCollision(bytes, "fuzz.opd");
    } catch (const std::runtime_error&) {
        return;
    }
    if (corners.size() % 3 != 0) __builtin_trap();
    m3::SpatialGrid grid;
    try {
        m3::buildCollisionGrid(grid, corners, 1024.0f);
    } catch (const std::runtime_error&) {
        return;
    }
    for (const auto& cell : grid.cells) {
        for (std::int32_t index : cell) {
            if (index < 0 || std::size_t(index) >= grid.triangles.size()) __builtin_trap();
        }
    }
    (void)grid.trianglesIn(-10.0f, -10.0f, 2000.0f, 30.0f);
}

// Sections: the OPDSUB, then the bytes of every bundle, then of every
// texture. The zone has as many shapes as the file says it has records (so
// that the count check passes) and no water of its own.
void readPlacements(std::string_view input) {
    const std::vector<std::string_view> files = qv::testing::seedSections(input);
    const auto loader = [files](const std::string& path) {
        std::size_t i = 2;
        if (path == "zones/vezezoz.gtd") return std::vector<std::uint8_t>(12, 0);
        if (path == "zones/vezezoz.opdsub") i = 0;
        if (path.ends_with(".bundle")) i = 1;
        if (i >= files.size()) throw std::runtime_error("Asset unavailable: " + path);
        return bytesOf(files[i]);
    };
    m3::WorldObjects objects;
    if (!files.empty() && files[0].size() >= 8) {
        std::uint32_t records = 0;
        for (int i = 0; i < 4; ++i) records |= std::uint32_t(std::uint8_t(files[0][std::size_t(4 + i)])) << (8 * i);
        objects.shapeCount = std::int32_t(std::min<std::uint32_t>(records, 100000));
        objects.shapeMatrices.assign(std::size_t(objects.shapeCount), qv::render::kIdentity4);
    }
    const m3::TerrainData terrain;
    m3::ZoneEnvironment environment;
    try {
        m3::readOpdSub(environment, loader, terrain, objects, true, "vezezoz");
    } catch (const std::runtime_error&) {
        return;
    }
    std::int32_t emitters = 0;
    for (const m3::EffectPlacement& placement : environment.placements) {
        if (placement.effect < 0 || std::size_t(placement.effect) >= environment.effects.size()) __builtin_trap();
        const m3::MapFx& fx = environment.effects[std::size_t(placement.effect)];
        if (fx.type == m3::MapFx::kEmitter) {
            ++emitters;
            if (placement.particles.size() != std::size_t(fx.particleCount)) __builtin_trap();
        }
    }
    if (emitters != environment.emitters ||
        environment.billboards + emitters != std::int32_t(environment.placements.size())) {
        __builtin_trap();
    }
}

void loadFlags(std::string_view input) {
    m3::ClanFlags flags;
    m3::loadClanFlags(flags, [&](const std::string&) { return bytesOf(input); }, 21);
    int valid = 0;
    for (const m3::ClanFlagAnchor& anchor : flags.anchors) valid += anchor.valid ? 1 : 0;
    if (flags.enabled ? valid != 10 || !flags.failure.empty() : valid != 0) __builtin_trap();
}

// The prefetch's listing of an object file's mesh and texture paths: sorted,
// each once, each with one of the two endings.
void listReferences(std::string_view input) {
    std::vector<std::string> paths;
    try {
        paths = m3::listOpdReferences(bytesOf(input));
    } catch (const std::runtime_error&) {
        return;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0 && !(paths[i - 1] < paths[i])) __builtin_trap();
        std::string lower = paths[i];
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (!lower.ends_with(".m3pmesh") && !lower.ends_with(".dxt")) __builtin_trap();
    }
}

}  // namespace

// The first byte picks the reader: 0 an object file with its meshes and
// textures as sections (testing/support/seeds.h), 1 an object file's
// collision prefix and grid, 2 a zone's effect placements with their bundle
// and texture as sections, 3 a clan flag list, 4 the listing of an object
// file's references. Readers fail only with
// std::runtime_error, and what they return holds together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: loadObjects(input); break;
        case 1: readCollision(input); break;
        case 2: readPlacements(input); break;
        case 3: loadFlags(input); break;
        case 4: listReferences(input); break;
    }
    return 0;
}

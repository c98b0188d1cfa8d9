#pragma once

// Writers of the cape catalog: "live/capes.txt" (the cape files shipped),
// "live/cape-types.tsv" (code and kind pairs), the cape meshes the cloak
// plugs name, and a whole cape set with its plugs and NTF textures.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/textures.h"

namespace qv::testing {

// A cape mesh: vertices (position, normal, texture coordinates), then the
// triangle indices. The counts are those of the lists unless set.
struct CapeMeshSpec {
    std::vector<MeshVertexSpec> vertices;
    std::vector<std::uint16_t> indices;
    std::optional<std::int32_t> vertexCount;
    std::optional<std::int32_t> indexCount;
    std::string tail;
};

std::string writeCapeMesh(const CapeMeshSpec& mesh);

// A flat cape hanging from y = 0 down to -height: a grid of cells x cells.
CapeMeshSpec hangingCape(int cells, float width, float height);

struct CapeFiles {
    std::vector<std::string> listed;
    std::vector<std::pair<std::int32_t, std::int32_t>> types;  // code, kind
    std::map<std::string, PlugSpec> plugs;
    std::map<std::string, CapeMeshSpec> meshes;
    std::map<std::string, RgbaImage> textures;  // written as NTF A8R8G8B8, exact
};

// Every file of the set by data path; the listing names exactly what is
// in `listed`.
DataFiles capeCatalogFiles(const CapeFiles& capes);

}  // namespace qv::testing

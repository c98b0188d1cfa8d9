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

// A small set for race 2: code 1203 (kind 3: the race-model plug
// "item/cloak_102.m3cplug", colour 03, pattern 12) and code 7 (kind 1: plug
// "item/cloak_002.m3cplug", colour 07, no pattern), code 55 of a negative
// kind, one mesh "item/cloak_mesh.m3cmesh" named in upper case by the
// plugs, a 4 x 2 colour whose right half the 2 x 2 pattern covers (at alpha
// 255 on the top row, 128 on the bottom one) and a 1 x 1 colour.
CapeFiles sampleCapes();

}  // namespace qv::testing

#include "testing/gamedata/ground_seeds.h"

#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/seeds.h"

namespace qv::testing {

void writeGroundSeed(GroundReader reader, std::string_view name, std::string_view file) {
    writeSeed("ground_files", name, std::string(1, char(reader)) + std::string(file));
}

void writeLoginSeed(std::string_view name, std::string_view scene, std::string_view grassMasks) {
    ByteWriter out;
    out.u32(std::uint32_t(scene.size())).append(scene).append(grassMasks);
    writeSeed("login_scene", name, out.bytes());
}

render::TerrainData fixtureTerrain() {
    render::TerrainData terrain;
    terrain.size = 33;
    terrain.heights.assign(33 * 33, 1.0f);
    terrain.tileWords.assign(33 * 33, tileWord(true, 0, 0, 0, 1));
    terrain.detailSources = {{kFixtureGtt, 0, 0}, {kFixtureGtt, 1, 1}};
    return terrain;
}

std::string fixtureGtt() {
    SeededRandom random(5);
    std::vector<StreamTile> tiles(2);
    for (StreamTile& tile : tiles) {
        tile.format = ntf::kDxt1;
        tile.image = exactImage(8, 8, ntf::kDxt1, random);
    }
    return writeTileBundle(tiles);
}

}  // namespace qv::testing

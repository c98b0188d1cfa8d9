#include "testing/gamedata/world_folder.h"

#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"

namespace qv::testing {

const WorldFolder& WorldFolder::shared() {
    static const WorldFolder folder;
    return folder;
}

WorldFolder::WorldFolder() : world_(std::make_unique<const MiniWorld>(miniWorld())) {
    writeDataFolder(root_.path(), worldFiles(*world_));
}

WorldFolder::~WorldFolder() = default;

std::filesystem::path WorldFolder::folder() const { return dataFolderOf(root_.path()); }

}  // namespace qv::testing

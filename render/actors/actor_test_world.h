#pragma once

// The generated world's files in memory, for the decode task tests: built
// once per test program. Looks of its players and a loader that counts reads.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "render/records/player_look.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/mini_world.h"

namespace qv::render::testing {

inline const qv::testing::MiniWorld& world() {
    static const qv::testing::MiniWorld built = qv::testing::miniWorld();
    return built;
}

inline const std::shared_ptr<const qv::testing::DataFiles>& worldFiles() {
    static const auto files = std::make_shared<const qv::testing::DataFiles>(qv::testing::worldFiles(world()));
    return files;
}

// A loader over the world's files (or a changed copy of them) that counts
// its reads by path.
class CountingLoader {
public:
    explicit CountingLoader(std::shared_ptr<const qv::testing::DataFiles> files = worldFiles())
        : inner_(qv::testing::sharedMemoryLoader(std::move(files))), counts_(std::make_shared<Counts>()) {}

    ::m3::AssetLoader loader() const {
        return [inner = inner_, counts = counts_](const std::string& path) {
            {
                std::lock_guard<std::mutex> guard(counts->lock);
                ++counts->reads[path];
                ++counts->total;
            }
            return inner(path);
        };
    }
    int reads(const std::string& path) const {
        std::lock_guard<std::mutex> guard(counts_->lock);
        const auto found = counts_->reads.find(path);
        return found == counts_->reads.end() ? 0 : found->second;
    }
    int total() const {
        std::lock_guard<std::mutex> guard(counts_->lock);
        return counts_->total;
    }

private:
    struct Counts {
        std::mutex lock;
        std::map<std::string, int> reads;
        int total = 0;
    };
    ::m3::AssetLoader inner_;
    std::shared_ptr<Counts> counts_;
};

// A player of `race` in the world's whole outfit with its patterned cape,
// face 1, hair 1 and clan add-on grade 1.
inline PlayerLook outfitLook(int race, int id = 7) {
    PlayerLook look;
    look.attributes = {};
    look.attributes[0] = float(id);
    look.attributes[1] = float(race);
    look.attributes[2] = 1;
    look.attributes[3] = 1;
    look.attributes[9] = float(world().actors.capeCode);
    for (int i = 0; i < 3; ++i) look.attributes[std::size_t(10 + i)] = float(world().actors.capeTint[std::size_t(i)]);
    look.attributes[18] = 1;
    look.items = world().actors.outfit;
    look.lookId = 0;
    return look;
}

}  // namespace qv::render::testing

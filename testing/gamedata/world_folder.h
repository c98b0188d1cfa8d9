#pragma once

// The generated world written once into a temporary data folder, for tests
// that read it back through the engine's asset source. Built on first use;
// the folder is removed when the process ends.

#include <filesystem>
#include <memory>

#include "testing/support/temp_dir.h"

namespace qv::testing {

struct MiniWorld;

class WorldFolder {
public:
    static const WorldFolder& shared();

    const MiniWorld& world() const { return *world_; }
    // The data folder the engine's asset source serves.
    std::filesystem::path folder() const;

    WorldFolder(const WorldFolder&) = delete;
    WorldFolder& operator=(const WorldFolder&) = delete;
    ~WorldFolder();

private:
    WorldFolder();

    std::unique_ptr<const MiniWorld> world_;
    TempDir root_;
};

}  // namespace qv::testing

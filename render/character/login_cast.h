#pragma once

// The cast of the login scene: the actors, flags and effects that stand on
// its ground. Built once by the login scene preparation thread from the login
// screen's loader and the scene's ground, then shared read-only with the
// frame.

#include <memory>

#include "render/formats/asset_loader.h"
#include "render/records/zone_records.h"

namespace m3 {

class LoginCast {
public:
    // Reads the cast's own files; a failure (std::runtime_error) ends the
    // login scene read. The cast has no members yet, so it reads nothing.
    LoginCast(const AssetLoader& loader, const qv::render::TerrainData& ground);

    // The builder readLoginScene takes (login_scene.h).
    static std::shared_ptr<const LoginCast> build(const AssetLoader& loader, const qv::render::TerrainData& ground);
};

}  // namespace m3

#include "render/character/login_cast.h"

namespace m3 {

LoginCast::LoginCast(const AssetLoader& /*loader*/, const qv::render::TerrainData& /*ground*/) {}

std::shared_ptr<const LoginCast> LoginCast::build(const AssetLoader& loader, const qv::render::TerrainData& ground) {
    return std::make_shared<const LoginCast>(loader, ground);
}

}  // namespace m3

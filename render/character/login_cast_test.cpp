#include "render/character/login_cast.h"

#include <gtest/gtest.h>

#include "render/formats/login_scene.h"
#include "testing/gamedata/ground.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/mini_world.h"

namespace m3 {
namespace {

// The cast reads nothing yet: the generator's login scene reads through to
// its end with a cast in place.
TEST(LoginCast, CompletesTheLoginSceneRead) {
    const qv::testing::LoginGround login = qv::testing::loginGround(qv::testing::kMiniWorldSeed);
    const AssetLoader loader =
        qv::testing::memoryLoader({{kLoginScenePath, qv::testing::writeLoginScene(login.scene)},
                                   {kLoginGrassPath, qv::testing::writeLoginGrassMasks(login.grassMasks)}});
    const LoginScene scene = readLoginScene(loader, &LoginCast::build);
    EXPECT_NE(scene.cast, nullptr);
    EXPECT_EQ(scene.meshes.size(), login.scene.meshes.size() + 1);
}

}  // namespace
}  // namespace m3

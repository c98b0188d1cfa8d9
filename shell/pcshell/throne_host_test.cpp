#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/tasks/task_queue.h"
#include "render/preview/scene_objects.h"
#include "shell/pcshell/pc_shell.h"
#include "testing/support/log_capture.h"
#include "ui/login/scene_hosts.h"

namespace pcshell {
namespace {

qv::render::SelectionScene& sceneOf(std::int64_t handle) {
    return *reinterpret_cast<qv::render::SelectionScene*>(static_cast<std::intptr_t>(handle));
}

// The PC's character-scene bundle over the bridge's real natives, without an
// engine behind them (nothing here draws, so no GL context is needed).
struct ThroneHostTest : ::testing::Test {
    void SetUp() override {
        uiThreadRegistry().makeCallerOwner();
        uiThreadRegistry().clear();
    }
    void TearDown() override { uiThreadRegistry().clear(); }

    std::unique_ptr<PcShell> shell = std::make_unique<PcShell>(ShellOptions{});
    qv::ui::ThroneHost host = shell->throneHost();
};

TEST_F(ThroneHostTest, WithoutASceneTheMembersGiveTheFailureTexts) {
    qv::testing::LogCapture log;
    EXPECT_EQ(host.commitPrepared(0, {1}, nullptr), std::optional<std::string>("Karakter sahnesi başlatılamadı."));
    EXPECT_EQ(log.count("THRONE_ERROR Karakter sahnesi başlatılamadı."), 1);
    EXPECT_EQ(host.statusText(0), "Karakter sahnesi GL tanıtıcısı yok.");
    EXPECT_FALSE(host.isReady(0));
    EXPECT_FALSE(host.controlsReady(0));
    EXPECT_FALSE(host.entryComplete(0));
    host.skipCamera(0);
    host.cameraRequest(0, 90.0f, 0xFFFFFFFFu);
}

TEST_F(ThroneHostTest, APreparedSceneIsCommittedTurnedAndEntered) {
    const std::int64_t handle = host.create("0.1.0");
    ASSERT_NE(handle, 0);
    const qv::ui::ThroneHost::Prepared prepared = host.prepare("0.1.0", {1}, nullptr, [] { return false; });
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(host.prepare("0.1.0", {1}, prepared, [] { return false; }), prepared) << "reused";
    EXPECT_EQ(host.commitPrepared(handle, {1}, prepared), std::optional<std::string>(""));
    EXPECT_TRUE(host.isReady(handle));
    EXPECT_TRUE(host.controlsReady(handle));
    host.skipCamera(handle);
    EXPECT_EQ(host.statusText(handle), "");

    host.cameraRequest(handle, 725.0f, 0xFF102030u);
    EXPECT_NEAR(sceneOf(handle).turn, 5.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_EQ(sceneOf(handle).tint, 0x102030u);

    host.enter(handle);
    EXPECT_FALSE(host.entryComplete(handle)) << "started at progress -1";
    host.enter(handle);
    EXPECT_TRUE(host.entryComplete(handle)) << "a second enter jumps to the end";
    host.destroy(handle, true);
}

TEST_F(ThroneHostTest, APostedTaskDoesNothingOnceTheShellIsGone) {
    int runs = 0;
    host.post([&] { ++runs; });
    host.queueEvent([&] { ++runs; });
    uiThreadRegistry().runDue(8);
    EXPECT_EQ(runs, 2);
    host.post([&] { ++runs; });
    shell.reset();
    uiThreadRegistry().runDue(8);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace pcshell

// The login UI platform port on the PC (its fields are tested beside the text
// entry), the surface order of the login side, the start cover and the ways
// out of the world the world shell bundle offers.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/base64.h"
#include "core/crypto/hex.h"
#include "core/crypto/sha1.h"
#include "platform/pc/tasks/task_queue.h"
#include "core/snapshot/snapshot.h"
#include "protocol/login/account_grant.h"
#include "protocol/login/world_entry.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_probe.h"
#include "testing/peer/game_peer.h"
#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"
#include "ui/login/login_screen.h"
#include "ui/world/world_shell.h"

namespace pcshell {
namespace {

void runUiTasks() { uiThreadRegistry().runDue(256); }

struct LoginPortTest : ::testing::Test {
    void SetUp() override {
        uiThreadRegistry().makeCallerOwner();
        ::unsetenv("LUMORAQV_PC_PATCH_BASE");
        ::unsetenv("MOBILEQV_PC_PATCH");
    }
    void TearDown() override {
        ::unsetenv("LUMORAQV_PC_PATCH_BASE");
        uiThreadRegistry().clear();
    }
};

// A bound scene owner's slot is retired with its holder and detached two
// turns later; any other holder is released three turns later.
TEST_F(LoginPortTest, RetiredScenesDetachTwoTurnsLaterAndOtherHoldersThree) {
    std::vector<std::string> log;
    int detached = 0;
    qv::ui::IntroViewHost host;
    host.destroy = [&](std::int64_t handle, bool) { detached += handle == 7 ? 1 : 100; };
    qv::ui::IntroView intro(host);
    intro.handle = 7;

    PcShell shell(ShellOptions{});
    PcShellProbe::setSceneLog(shell, [&](const std::string& line) { log.push_back(line); });
    shell.attachIntroView(&intro);
    auto owner = std::make_shared<qv::ui::SceneOwner>();
    owner->view = &intro;
    std::weak_ptr<qv::ui::SceneOwner> watch = owner;
    shell.retire(std::move(owner));
    EXPECT_EQ(log, std::vector<std::string>{"bağlı sahne emekliye ayrıldı; önce ayrılıyor"});
    EXPECT_EQ(PcShellProbe::retiredScenes(shell), 1u);
    PcShellProbe::endTurn(shell);
    EXPECT_EQ(detached, 0);
    EXPECT_FALSE(watch.expired());
    PcShellProbe::endTurn(shell);
    EXPECT_EQ(detached, 1);
    EXPECT_TRUE(watch.expired()) << "released when the detach ran";
    EXPECT_EQ(intro.handle.load(), 0);
    EXPECT_EQ(log.size(), 1u) << "the slot had its holder: no missing-holder line";

    auto stray = std::make_shared<qv::ui::SceneOwner>();
    int other = 0;
    stray->view = &other;
    watch = stray;
    shell.retire(std::move(stray));
    EXPECT_EQ(PcShellProbe::deferredReleases(shell), 1u);
    PcShellProbe::endTurn(shell);
    PcShellProbe::endTurn(shell);
    EXPECT_FALSE(watch.expired());
    PcShellProbe::endTurn(shell);
    EXPECT_TRUE(watch.expired());

    shell.retire(nullptr);  // nothing to keep
    EXPECT_EQ(PcShellProbe::deferredReleases(shell), 0u);
}

TEST_F(LoginPortTest, ThePatchBaseIsAnHttpsAddressEndingInASlash) {
    struct Case {
        const char* value;  // null: unset
        const char* base;   // null: the built-in one
        bool logged;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"", nullptr, false},
        {"https://yama.example/pc", "https://yama.example/pc/", false},
        {"https://yama.example/pc/", "https://yama.example/pc/", false},
        {"http://yama.example/pc/", nullptr, true},
        {"file:///tmp/yama/", nullptr, true},
        {"HTTPS://yama.example/", nullptr, true},
    };
    PcShell shell(ShellOptions{});
    const std::string builtIn = shell.patchBaseUrl();
    EXPECT_EQ(builtIn.rfind("https://", 0), 0u);
    EXPECT_EQ(builtIn.back(), '/');
    for (const Case& c : cases) {
        if (c.value != nullptr) {
            ::setenv("LUMORAQV_PC_PATCH_BASE", c.value, 1);
        } else {
            ::unsetenv("LUMORAQV_PC_PATCH_BASE");
        }
        qv::testing::LogCapture log;
        EXPECT_EQ(shell.patchBaseUrl(), c.base != nullptr ? c.base : builtIn) << (c.value ? c.value : "unset");
        EXPECT_EQ(log.count("LUMORAQV_PC_PATCH_BASE yok sayıldı"), c.logged ? 1 : 0) << (c.value ? c.value : "unset");
    }
}

TEST_F(LoginPortTest, TheReleaseListKeyIsAnRsaPublicKeyOf564Characters) {
    PcShell shell(ShellOptions{});
    const std::string key = shell.releaseListKey();
    ASSERT_EQ(key.size(), 564u);
    const std::vector<std::uint8_t> der = qv::core::base64Decode(key);
    const unsigned char* at = der.data();
    EVP_PKEY* parsed = d2i_PUBKEY(nullptr, &at, static_cast<long>(der.size()));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(EVP_PKEY_base_id(parsed), EVP_PKEY_RSA);
    EXPECT_EQ(EVP_PKEY_get_bits(parsed), 3072);
    EXPECT_EQ(at, der.data() + der.size()) << "nothing after the key";
    EVP_PKEY_free(parsed);

    // Without an update service there is nothing to check or install.
    EXPECT_EQ(shell.checkForUpdate({}, {}), 0xFFFFFFFFu);
    EXPECT_FALSE(shell.platformPatchInstall());
}

// A version-4 UUID in its canonical lower-case form.
bool isUuid4(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (c == '-')) return false;
        if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

std::string identityOf(const std::string& uuid) {
    const std::string text = "OpenQVMobile/device/v1/" + uuid;
    const qv::core::Sha1Digest digest = qv::core::sha1(text.data(), text.size());
    return qv::core::toHex(digest.data(), digest.size());
}

TEST_F(LoginPortTest, TheDeviceIdentityIsTheHashOfAUuidKeptInThePreferences) {
    qv::testing::TempDir folder;
    PcShell shell(ShellOptions{});
    PcShellProbe::givePreferences(shell, folder.path().string());
    PcPreferences& preferences = PcShellProbe::preferences(shell);

    const std::string first = shell.deviceId();
    const auto* stored = std::get_if<std::string>(preferences.get("mobile-device", "id"));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(isUuid4(*stored)) << *stored;
    EXPECT_EQ(first, identityOf(*stored));
    EXPECT_EQ(shell.deviceId(), first) << "stable while the UUID stays";

    // Any stored text is hashed as it is; a value of another kind is replaced.
    preferences.set("mobile-device", "id", qv::ui::PreferenceValue(std::string("abc")));
    EXPECT_EQ(shell.deviceId(), "4e366e06eeeed4324227c3bc6aefa766976b98b0");  // openssl dgst -sha1
    EXPECT_EQ(*std::get_if<std::string>(preferences.get("mobile-device", "id")), "abc");
    preferences.set("mobile-device", "id", qv::ui::PreferenceValue(std::int32_t{7}));
    const std::string replaced = shell.deviceId();
    const auto* fresh = std::get_if<std::string>(preferences.get("mobile-device", "id"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(isUuid4(*fresh)) << *fresh;
    EXPECT_EQ(replaced, identityOf(*fresh));
}

// The login session the device packet goes out on: only its connection is used.
class ChannelSession final : public qv::core::net::WorldEntrySession {
public:
    explicit ChannelSession(qv::core::net::Channel& channel) : channel_(channel) {}
    qv::core::net::Channel& channel() override { return channel_; }
    const qv::core::net::Characters& characters() const override { return characters_; }
    const qv::core::net::LoginSettings& loginSettings() const override { return settings_; }
    std::optional<std::vector<std::uint8_t>> handlePacket(std::int64_t) override { return std::nullopt; }
    void dispatch(std::uint8_t, qv::core::protocol::Reader&) override {}
    void handleSidePacket(std::vector<std::uint8_t>) override {}
    void applyWorldEntryPacket(std::uint8_t, qv::core::protocol::Reader&) override {}
    qv::core::Snapshot readMyInfoPacket(qv::core::protocol::Reader&, std::int32_t) override { return {}; }
    bool characterSelected() const override { return false; }
    void markCharacterSelected() override {}
    void setLiveSnapshot(qv::core::Snapshot) override {}
    void markGameStarted() override {}
    void startReceiving() override {}
    void publishSnapshot() override {}

private:
    qv::core::net::Channel& channel_;
    qv::core::net::Characters characters_;
    qv::core::net::LoginSettings settings_;
};

TEST_F(LoginPortTest, TheDeviceIdentityGoesToTheServerWithTheClientVersion) {
    qv::testing::TempDir folder;
    PcShell shell(ShellOptions{});
    PcShellProbe::givePreferences(shell, folder.path().string());
    const std::string identity = shell.deviceId();

    qv::testing::GamePeer peer;
    peer.expect(0xE9).closeConnection();
    peer.start();
    {
        qv::core::net::Channel channel(qv::testing::GamePeer::host(), peer.port(),
                                       std::make_shared<qv::core::net::Operation>(), 1, false);
        ChannelSession session(channel);
        shell.sendDeviceId(session);
        ASSERT_EQ(peer.finish(), "");
    }
    std::vector<std::uint8_t> expected = {0xE9, 0xDC, 0x01, 0xDB, 0x01, 0x00, 0x00};  // 475, little-endian
    expected.insert(expected.end(), identity.begin(), identity.end());
    ASSERT_EQ(peer.received().size(), 1u);
    EXPECT_EQ(peer.received()[0], expected);
}

TEST_F(LoginPortTest, TheSettingsWindowIsClosedFromTheQueueNeverInItsOwnHandler) {
    PcShell shell(ShellOptions{});
    PcShellProbe::setViewport(shell, 1280, 720);
    shell.showSettings();
    qv::ui::LauncherOptions* window = PcShellProbe::launcherOptions(shell);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 1280);
    window->onClose();
    EXPECT_EQ(PcShellProbe::launcherOptions(shell), window);
    runUiTasks();
    EXPECT_EQ(PcShellProbe::launcherOptions(shell), nullptr);
}

TEST_F(LoginPortTest, TheLoginSideIsDrawnBackToFrontInItsFixedOrder) {
    PcShell shell(ShellOptions{});
    PcShellProbe::giveLoginUi(shell);
    PcShellProbe::setViewport(shell, 1280, 720);
    shell.showField("account", {0, 0, 10, 10}, false, 14.0f, 0, 0);
    shell.showField("password", {0, 0, 10, 10}, true, 14.0f, 0, 0);
    shell.showField("account", {0, 0, 10, 10}, false, 14.0f, 0, 0);
    PcShellProbe::giveDialog(shell, 7);
    PcShellProbe::giveDialog(shell, 3);
    PcShellProbe::giveToast(shell);
    PcShellProbe::giveMessageNotice(shell);
    shell.showSettings();
    shell.showStartCover();
    PcShellProbe::bridgeSurface(shell).visible = true;

    auto& fields = PcShellProbe::fields(shell);
    const std::vector<qv::ui::Surface*> expected = {
        fields.at("password").get(),          fields.at("account").get(),
        &PcShellProbe::bridgeSurface(shell),  PcShellProbe::startCover(shell),
        PcShellProbe::connectionNotice(shell), PcShellProbe::launcherOptions(shell),
        PcShellProbe::anyDialog(shell, 3),    PcShellProbe::anyDialog(shell, 7),
        PcShellProbe::toast(shell),           PcShellProbe::messageNotice(shell)};
    EXPECT_EQ(PcShellProbe::loginSurfaces(shell), expected);

    // A hidden bridge surface is left out; a removed field leaves no entry.
    PcShellProbe::bridgeSurface(shell).visible = false;
    shell.hideField("password");
    std::vector<qv::ui::Surface*> without = expected;
    std::erase(without, &PcShellProbe::bridgeSurface(shell));
    without.erase(without.begin());
    EXPECT_EQ(PcShellProbe::loginSurfaces(shell), without);

    // While the shell holds the selection scene only the toast is listed; in the world nothing.
    PcShellProbe::holdSelectionScene(shell, std::make_unique<qv::ui::ThroneView>(qv::ui::ThroneHost{}, "", nullptr));
    EXPECT_EQ(PcShellProbe::loginSurfaces(shell), std::vector<qv::ui::Surface*>{PcShellProbe::toast(shell)});
    PcShellProbe::setWorldState(shell, 1);
    EXPECT_TRUE(PcShellProbe::loginSurfaces(shell).empty());
    PcShellProbe::setWorldState(shell, 0);
    PcShellProbe::holdSelectionScene(shell, nullptr);
}

TEST_F(LoginPortTest, TheStartCoverLiftsOnceTheLoginIsReadyAndGoesThreeTurnsLater) {
    qv::testing::LogCapture log;
    PcShell shell(ShellOptions{});
    PcShellProbe::giveLoginUi(shell);
    PcShellProbe::setViewport(shell, 1280, 720);
    shell.showStartCover();
    EXPECT_EQ(log.count("açılış örtüsü: siyah + bağlantı bildirimi"), 1);
    qv::ui::Surface* cover = PcShellProbe::startCover(shell);
    qv::ui::Surface* notice = PcShellProbe::connectionNotice(shell);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->visible);
    EXPECT_EQ(cover->width, 1280);
    EXPECT_TRUE(notice->visible);
    EXPECT_EQ(notice->x, (1280 - notice->width) / 2) << "centred";

    // Neither the launcher screen nor a later step is shown yet.
    shell.liftStartCover();
    EXPECT_EQ(PcShellProbe::startCover(shell), cover);

    // On the account step the cover waits while the bridge surface is shown.
    qv::ui::LoginUi& login = *PcShellProbe::loginUi(shell);
    login.flowStage = 1;  // the account form
    PcShellProbe::bridgeSurface(shell).visible = true;
    shell.liftStartCover();
    EXPECT_EQ(PcShellProbe::startCover(shell), cover);
    PcShellProbe::bridgeSurface(shell).visible = false;
    shell.liftStartCover();
    EXPECT_EQ(PcShellProbe::startCover(shell), nullptr);
    EXPECT_EQ(PcShellProbe::connectionNotice(shell), nullptr);
    const std::vector<std::string> lines = log.lines();
    const auto lifted = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("açılış örtüsü kalktı") != std::string::npos;
    });
    ASSERT_NE(lifted, lines.end());
    // Whole milliseconds: digits only between the comma and " ms)".
    const std::string head = "açılış örtüsü kalktı (giriş hazır, ";
    const std::size_t at = lifted->find(head);
    ASSERT_NE(at, std::string::npos);
    const std::string rest = lifted->substr(at + head.size());
    ASSERT_GE(rest.size(), 5u);
    EXPECT_EQ(rest.substr(rest.size() - 4), " ms)") << *lifted;
    const std::string digits = rest.substr(0, rest.size() - 4);
    EXPECT_TRUE(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) << *lifted;

    // Both wait in the deferred releases for three turns.
    EXPECT_EQ(PcShellProbe::deferredReleases(shell), 2u);
    PcShellProbe::endTurn(shell);
    PcShellProbe::endTurn(shell);
    EXPECT_EQ(PcShellProbe::deferredReleases(shell), 2u);
    PcShellProbe::endTurn(shell);
    EXPECT_EQ(PcShellProbe::deferredReleases(shell), 0u);
}

TEST_F(LoginPortTest, AnAutomationScriptIsSplitAtEachSemicolon) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"wait 5", {"wait 5"}},
        {"a;b", {"a", "b"}},
        {"a;", {"a"}},
        {"a;;b", {"a", "", "b"}},
        {";", {""}},
        {"", {}},
    };
    qv::testing::LogCapture log;
    PcShell shell(ShellOptions{});
    for (const auto& [script, commands] : cases) {
        shell.runScript(script);
        ASSERT_NE(PcShellProbe::scriptCommands(shell), nullptr) << script;
        EXPECT_EQ(*PcShellProbe::scriptCommands(shell), commands) << script;
    }
    EXPECT_EQ(log.count("otomasyon: betik çalıştırıcısı yok (3 komut)"), 1);
}

TEST_F(LoginPortTest, TheWorldShellBundlePausesEndsAndReturnsToLoginThroughTheQueue) {
    qv::testing::TempDir folder;
    auto shell = std::make_unique<PcShell>(ShellOptions{});
    PcShellProbe::givePreferences(*shell, folder.path().string());
    PcShellProbe::setRunning(*shell, true);
    qv::ui::WorldShellPlatform bundle = shell->shell();

    EXPECT_EQ(bundle.deviceId(), shell->deviceId());
    EXPECT_EQ(bundle.appVersion(), 475) << "the version the device packet carries";

    bundle.markLeaving();  // pause
    EXPECT_TRUE(PcShellProbe::quitRequested(*shell));
    EXPECT_TRUE(PcShellProbe::running(*shell));
    bundle.endWorldView();  // exit: the loop ends from the queue
    EXPECT_TRUE(PcShellProbe::running(*shell));
    runUiTasks();
    EXPECT_FALSE(PcShellProbe::running(*shell));

    // A return to login that runs after the shell is gone only wipes its grant.
    auto grant = std::make_shared<qv::core::net::AccountGrant>();
    grant->password = qv::core::SecretString("gizli");
    bundle.relogin(grant, "Tarnwick-1", 0, "", "");
    shell.reset();
    runUiTasks();
    std::lock_guard<std::mutex> hold(grant->mutex);
    EXPECT_FALSE(grant->open);
    EXPECT_TRUE(bundle.leaving());
}

}  // namespace
}  // namespace pcshell

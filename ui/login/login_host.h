#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/diag/log.h"
#include "core/secure/wipe.h"
#include "protocol/login/maintenance_language.h"
#include "ui/toolkit/embedded_field.h"
#include "ui/toolkit/rect.h"

namespace qv::core {
class WorldSession;
struct CharacterDraft;
struct Snapshot;
}  // namespace qv::core
namespace qv::core::net {
class Operation;
struct Characters;
}  // namespace qv::core::net

namespace qv::ui {

struct LoadingState;

// The bundle of 64 callables through which the login screen reaches the
// platform, the network operations, the 3D scene, the audio and the stored
// accounts without knowing any of them; the login UI fills it (LoginUi::host).
// Every member has a safe default, so a bundle nobody filled lets the flow
// run without a platform: actions do nothing, questions answer false (but
// zoneSupported, true), the scene requests complete at once with true. A
// member someone emptied is reported as "LoginHost." + its name and skipped
// (`call` below). Passwords travel as SecretString, wiped when dropped.
// Members run on the UI thread, except checkForUpdate and prepareGameData,
// which the screen runs on its worker.
struct LoginHost {
    using Operation = std::shared_ptr<core::net::Operation>;
    using Done = std::function<void(bool)>;
    using Step = std::function<void()>;
    using Progress = std::function<void(std::int32_t stage, std::int32_t total, const std::string& label)>;
    using Bytes = std::function<void(std::int64_t done, std::int64_t total)>;

    std::function<void()> exitFromSelection = [] {};                               // 0
    std::function<void()> exitFromLauncher = [] {};                                // 1
    std::function<void()> exitForUpdate = [] {};                                   // 2
    std::function<void()> exitApplication = [] {};                                 // 3
    std::function<bool(const std::string& url)> openUrl = [](const std::string&) { return false; };
    std::function<void()> showSettings = [] {};                                    // 5
    std::function<void()> requestRedraw = [] {};
    std::function<bool()> startedByLauncher = [] { return false; };
    std::function<bool()> usesNativeUi = [] { return false; };
    std::function<bool()> launcherHandoff = [] { return false; };
    std::function<void(bool active)> setMusicActive = [](bool) {};                // 10
    std::function<void()> playLoginMusic = [] {};
    std::function<void()> sceneShownHook = [] {};
    std::function<void()> spareHook = [] {};
    std::function<void(const std::string& track)> stopMusicTrack = [](const std::string&) {};
    // 0 nothing to do, 1 install, any other value restart. Default: release the operation, 0.
    std::function<std::int32_t(Operation op, const std::function<void(const std::string&)>& status, Bytes progress)>
        checkForUpdate = [](Operation op, const std::function<void(const std::string&)>&, Bytes) {  // 15
            op.reset();
            return 0;
        };
    std::function<void()> installUpdate = [] {};
    std::function<void(Progress progress, Operation op)> prepareGameData = [](Progress, Operation) {};
    std::function<void()> releaseWorldData = [] {};
    std::function<void()> resetGameData = [] {};
    std::function<bool(std::string& account, core::SecretString& password)> loadRememberedLogin =  // 20
        [](std::string&, core::SecretString&) { return false; };
    std::function<void(const std::string& account, const core::SecretString& password)> rememberLogin =
        [](const std::string&, const core::SecretString&) {};
    std::function<void()> forgetRememberedLogin = [] {};
    std::function<std::vector<std::string>()> savedAccountNames = [] { return std::vector<std::string>(); };
    std::function<bool(const std::string& name, std::string& account, core::SecretString& password)>
        loadSavedAccount = [](const std::string&, std::string&, core::SecretString&) { return false; };
    std::function<void(const std::string& account)> removeSavedAccount = [](const std::string&) {};  // 25
    std::function<void()> clearSavedAccounts = [] {};
    std::function<void(const std::string& id, RectF rect, bool masked, float fontSize, std::int32_t colour,
                       std::int32_t maxLength)>
        showField = [](const std::string&, RectF, bool, float, std::int32_t, std::int32_t) {};
    std::function<void(const std::string& id, const EmbeddedField& style)> styleField =
        [](const std::string&, const EmbeddedField&) {};
    std::function<void(const std::string& id)> hideField = [](const std::string&) {};
    std::function<void(const std::string& id, bool value)> setFieldValue = [](const std::string&, bool) {};  // 30
    std::function<std::string(const std::string& id)> fieldText = [](const std::string&) { return std::string(); };
    std::function<void(const std::string& id, const std::string& text)> setFieldText =
        [](const std::string&, const std::string&) {};
    std::function<void(std::int32_t screen, Done done)> scenePresented = [](std::int32_t, Done done) {
        if (done) done(true);
    };
    std::function<void(std::int32_t screen, Done done)> sceneReveal = [](std::int32_t, Done done) {
        if (done) done(true);
    };
    std::function<void(std::int32_t screen, Done done)> sceneHoldScreen = [](std::int32_t, Done done) {  // 35
        if (done) done(true);
    };
    std::function<bool()> sceneShown = [] { return false; };
    std::function<void()> resetScene = [] {};
    std::function<void(Done done)> showIntro = [](Done) {};
    std::function<void()> closeIntro = [] {};
    std::function<void(std::function<void(const std::string&)> done)> openThrone =  // 40
        [](std::function<void(const std::string&)>) {};
    std::function<void(const core::net::Characters& list, std::int32_t index, const core::CharacterDraft* draft)>
        showThrone = [](const core::net::Characters&, std::int32_t, const core::CharacterDraft*) {};
    std::function<void(Step done)> throneBeginEnterThen = [](Step done) {
        if (done) done();
    };
    std::function<void()> throneBeginEnter = [] {};
    std::function<void(Step done)> throneWaitControls = [](Step done) {
        if (done) done();
    };
    std::function<void()> throneSkipCamera = [] {};  // 45
    std::function<void(float turnDegrees, std::uint32_t tintRgb)> configureThrone = [](float, std::uint32_t) {};
    std::function<void()> closeThrone = [] {};
    std::function<void(std::function<void(std::int32_t)> choose, Step back)> showNation =
        [](std::function<void(std::int32_t)>, Step) {};
    std::function<void()> closeNation = [] {};
    std::function<void(const std::string& text)> setNationStatus = [](const std::string&) {};  // 50
    std::function<void(bool enabled)> setNationEnabled = [](bool) {};
    std::function<void(std::int32_t nation, Step confirmed)> confirmNation = [](std::int32_t, Step) {};
    std::function<void(const std::string& title, std::function<void(const std::string&)> onCode)> askDeleteCode =
        [](const std::string&, std::function<void(const std::string&)>) {};
    std::function<void(Step onDismiss, bool dismissible)> showConnecting = [](Step, bool) {};
    std::function<void()> hideConnecting = [] {};  // 55
    std::function<bool(std::int32_t zone)> zoneSupported = [](std::int32_t) { return true; };
    std::function<void(core::WorldSession& session)> sendDeviceId = [](core::WorldSession&) {};
    std::function<void(const std::string& line)> log = [](const std::string&) {};
    std::function<core::protocol::MaintenanceLanguage()> maintenanceLanguage = [] {
        return core::protocol::MaintenanceLanguage::Default;
    };
    std::function<bool()> capsLockOn = [] { return false; };  // 60
    std::function<void(std::shared_ptr<core::WorldSession> session, Operation op,
                       std::shared_ptr<const core::Snapshot> snapshot, std::shared_ptr<LoadingState> loading)>
        startWorld = [](std::shared_ptr<core::WorldSession>, Operation, std::shared_ptr<const core::Snapshot>,
                        std::shared_ptr<LoadingState>) {};
    std::function<void()> abortWorldStart = [] {};
    std::function<std::string(const std::string& base, std::int32_t nation)> nationScreenId =
        [](const std::string& base, std::int32_t) { return base; };
};

// Calls a member of a host bundle; an empty one is reported through
// reportEmptyCallback under `place` ("LoginHost.openUrl") and answers a
// default-made value.
template <typename R, typename... Params, typename... Args>
R callHost(const std::function<R(Params...)>& member, const char* place, Args&&... args) {
    if (!member) {
        core::reportEmptyCallback(place);
        if constexpr (!std::is_void_v<R>) return R{};
        else return;
    }
    return member(std::forward<Args>(args)...);
}

}  // namespace qv::ui

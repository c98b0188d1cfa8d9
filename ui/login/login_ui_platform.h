#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/login/scene_hosts.h"
#include "ui/toolkit/confirm_request.h"
#include "ui/toolkit/rect.h"
#include "ui/toolkit/text_input_request.h"
#include "ui/toolkit/ui_env.h"
#include "ui/toolkit/viewport.h"

namespace qv::core {
class AssetSource;
class AudioPort;
struct GameDataPort;
class NativeWorldPort;
class PatchFiles;
class PatchNet;
class PatchPlatform;
class SecureStore;
namespace net {
class WorldEntrySession;
}
}  // namespace qv::core

namespace qv::ui {

class Platform;
class SceneBridgePort;
class Studio;
struct EmbeddedField;

// The port through which the login UI reaches the platform it runs on. The
// slots are in contract order (the destructor is slot 0): the game UI port
// repeats several of them under the same names. Every operation runs on the
// UI thread.
class LoginUiPlatform {
public:
    // Progress of an update check: done and total bytes.
    using PatchProgress = std::function<void(std::int64_t done, std::int64_t total)>;

    virtual ~LoginUiPlatform();
    virtual Studio& studio() = 0;  // 1
    virtual std::shared_ptr<const core::AssetSource> assets() = 0;
    virtual Platform& platform() = 0;
    virtual UiEnv env() = 0;
    virtual Viewport viewport() = 0;  // 5
    virtual core::NativeWorldPort& nativeWorld() = 0;
    virtual core::AudioPort& audio() = 0;
    virtual core::GameDataPort& gameData() = 0;
    virtual core::PatchFiles& patchFiles() = 0;
    virtual core::PatchNet& patchNet() = 0;  // 10
    virtual core::PatchPlatform& patchPlatform() = 0;
    virtual core::SecureStore& secureStore() = 0;
    virtual SceneBridgePort& sceneBridge() = 0;
    virtual IntroViewHost introHost() = 0;
    virtual ThroneHost throneHost() = 0;  // 15
    virtual std::string contentVersion() = 0;
    virtual void attachIntroView(IntroView* view) = 0;
    virtual void detachIntroView() = 0;
    virtual void attachThroneView(ThroneView* view) = 0;
    virtual void detachThroneView() = 0;  // 20
    virtual void retire(std::shared_ptr<SceneOwner> owner) = 0;
    virtual void showField(const std::string& key, RectF rectangle, bool masked, float fontSize,
                           std::int32_t textColor, std::int32_t maxLength) = 0;
    virtual void styleField(const std::string& key, const EmbeddedField& style) = 0;
    virtual void hideField(const std::string& key) = 0;
    virtual void setFieldValue(const std::string& key, std::int32_t value) = 0;  // 25
    virtual std::string fieldText(const std::string& key) = 0;
    virtual void setFieldText(const std::string& key, const std::string& text) = 0;
    // Both dialogs answer with the dialog's id at once.
    virtual std::int32_t openInput(TextInputRequest request) = 0;
    virtual std::int32_t confirm(ConfirmRequest request) = 0;
    // The four ways out (one body): the main loop ends; each answers whether it was asked before.
    virtual bool quitFromSelection() = 0;  // 30
    virtual bool quitFromLauncher() = 0;
    virtual bool quitForUpdate() = 0;
    virtual bool quitApplication() = 0;
    virtual bool openUrl(const std::string& address) = 0;
    virtual void showSettings() = 0;  // 35
    virtual void requestRedraw() = 0;
    virtual bool patchingDisabled() = 0;
    virtual std::string patchBaseUrl() = 0;
    virtual std::string releaseListKey() = 0;
    // The update check with its two progress reports; 0xFFFFFFFF without an update service.
    virtual std::uint32_t checkForUpdate(PatchProgress download, PatchProgress install) = 0;  // 40
    virtual bool platformPatchInstall() = 0;
    virtual void sendDeviceId(core::net::WorldEntrySession& session) = 0;
    virtual void log(const std::string& line) = 0;
    // 1 English, 2 Spanish, 0 any other language of the system's UI.
    virtual std::int32_t languageCode() = 0;
    virtual bool capsLockOn() = 0;  // 45
    // Always false on the PC: the login flow keeps its launcher check and authored sizes.
    virtual bool usesNativeUi() = 0;
    virtual bool startedByLauncher() = 0;
    virtual void launcherHandoff() = 0;
    virtual void startWorld() = 0;
};

}  // namespace qv::ui

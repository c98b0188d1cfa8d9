#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/confirm_request.h"
#include "ui/toolkit/platform.h"
#include "ui/toolkit/text_input_request.h"
#include "ui/toolkit/ui_env.h"
#include "ui/toolkit/viewport.h"
#include "ui/world/world_shell.h"

namespace qv::core {
class AssetSource;
class AudioPort;
struct GameDataPort;
class NativeWorldPort;
}  // namespace qv::core

namespace qv::ui {

class Preferences;
class Studio;
class Surface;
struct EmbeddedField;

// The in-game web guide's window rectangle and state.
struct GuideRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
struct GuideState {
    std::int32_t state = 0;
    std::uint8_t canGoBack = 0;
    std::uint8_t canGoForward = 0;
    std::uint8_t reserved[2] = {};
    std::int32_t lastError = 0;
};

// The request of a native preview in slot 3 (a character shown in a panel).
struct PreviewDescription {
    std::int32_t values[4] = {};
    bool flag = false;
};

// The port through which the game UI and its panels reach the platform.
// Slots in contract order (the destructor is slot 0); several repeat the login
// port's operations under the same names. UI thread only. Scene and preview
// images come back as bitmap records with fixed negative handles; the empty
// record means no image.
class GameUiPlatform {
public:
    virtual ~GameUiPlatform();
    virtual std::string versionText() = 0;  // 1
    virtual Studio& studio() = 0;
    virtual std::shared_ptr<const core::AssetSource> assets() = 0;
    virtual Platform& platform() = 0;
    virtual Preferences& preferences() = 0;  // 5
    virtual UiEnv env() = 0;
    virtual core::NativeWorldPort& nativeWorld() = 0;
    virtual core::AudioPort& audio() = 0;
    virtual core::GameDataPort& gameData() = 0;
    virtual void* reservedHandle() = 0;  // 10: always null
    virtual WorldShellPlatform shell() = 0;
    virtual std::uint64_t memoryStatus() = 0;
    virtual float refreshRate() = 0;
    virtual Viewport viewport() = 0;
    // Runs the function on the next turn of the UI task queue while the game UI lives.
    virtual void afterFrame(std::function<void()> function) = 0;  // 15
    virtual void slideIn(Surface& surface, float distance, std::int32_t durationMs) = 0;
    virtual void requestRedraw() = 0;
    virtual std::int32_t openInput(TextInputRequest request) = 0;
    virtual void closeDialog(std::int32_t id) = 0;
    virtual std::int32_t confirm(ConfirmRequest request) = 0;  // 20
    // The same as `closeDialog`, kept in its own slot.
    virtual void dismissDialog(std::int32_t id) = 0;
    virtual void reservedAction() = 0;
    virtual std::string embeddedText(const Surface* host) = 0;
    virtual void setEmbeddedText(const Surface* host, const std::string& text) = 0;
    virtual void showEmbeddedError(const Surface* host, const std::string& text) = 0;  // 25
    virtual void removeEmbeddedField(const Surface* host) = 0;
    virtual void embedStyledField(Surface* host, const EmbeddedField& field) = 0;
    virtual bool reservedFlagA() = 0;
    virtual bool reservedFlagB() = 0;
    virtual bool reservedFlagC() = 0;  // 30
    virtual void setBitmapPixels(std::int32_t bitmap, const std::vector<std::int32_t>& argb, std::int32_t width,
                                 std::int32_t height) = 0;
    virtual bool reservedTrue() = 0;
    virtual Bitmap requestSceneImage(std::int32_t width, std::int32_t height, std::int32_t a, std::int32_t b) = 0;
    virtual void setSceneImageOverlay(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& argb) = 0;
    // The 54 appearance values of a character record, with its identity values.
    virtual Bitmap requestLookImage(const void* owner, const std::vector<std::int32_t>& appearance,
                                    const std::vector<std::int32_t>& identity, std::int32_t width,
                                    std::int32_t height) = 0;  // 35
    virtual Bitmap requestPreviewImageB(const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                        std::int32_t height) = 0;
    virtual Bitmap requestPreviewImageA(const void* owner, std::int32_t a, std::int32_t b, std::int32_t width,
                                        std::int32_t height) = 0;
    virtual Bitmap requestPreviewSlotImage(std::int32_t index, const void* owner, std::int32_t width,
                                           std::int32_t height, const std::vector<std::int32_t>& request) = 0;
    virtual Bitmap requestPreviewSlot0Image(const void* owner, std::int32_t width, std::int32_t height,
                                            const std::vector<std::int32_t>& request) = 0;
    virtual Bitmap requestPreviewSlot3Image(std::int32_t argument, std::int32_t width, std::int32_t height,
                                            const PreviewDescription& description) = 0;  // 40
    virtual bool previewSlot3Current() = 0;
    virtual bool previewSlot0Current() = 0;
    virtual bool guideOpen(const void* owner, GuideRect rectangle) = 0;
    virtual void guideMove(const void* owner, GuideRect rectangle) = 0;
    virtual GuideState guideState(const void* owner) = 0;  // 45
    virtual void guideCommand(const void* owner, std::int32_t command) = 0;
    virtual bool openUrl(const std::string& address) = 0;
    virtual bool setClipboardText(const std::string& text) = 0;
    virtual std::int64_t unixTimeMs() = 0;
    virtual double nowSeconds() = 0;  // 50
};

}  // namespace qv::ui

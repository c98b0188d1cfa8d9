#pragma once

// Login screens for the flow's tests: a bare one (no platform, studio or
// viewport, only the login control art, without which the screen refuses to
// start) and one over the shipped authored screens.

#include <string>

#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "protocol/login/login_settings.h"
#include "testing/fonts/fonts.h"
#include "ui/login/login_screen.h"
#include "ui/studio/studio.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/viewport.h"

namespace qv::core::login::testing {

class ControlArtOnly final : public core::AssetSource {
public:
    std::string read(const std::string& path) const override {
        if (path == "live/login-controls.json") return R"({"message": {"images": []}})";
        throw core::MissingAssetError("No such file: " + path, path);
    }
};

inline const core::AssetSource& controlArtOnly() {
    static const ControlArtOnly assets;
    return assets;
}

inline ui::LoginScreen makeScreen(ui::UiEnv env, ui::LoginHost host = {}, net::LoginSettings settings = {}) {
    return ui::LoginScreen(nullptr, &controlArtOnly(), nullptr, std::move(env), nullptr, std::move(host),
                           std::move(settings));
}

// A login screen over the shipped authored screens and the real drawing
// platform, in a 1280 x 720 viewport.
struct StudioScreen {
    pcshell::LayeredAssets assets{{std::string(QV_SOURCE_DIR) + "/ortak/assets"}};
    render::CairoPlatform platform{[](const std::string& n) { return qv::testing::installedFont(n); },
                                   [](const std::string& p) { return qv::testing::installedGameFont(p); }};
    ui::Studio studio{assets, assets, platform};
    ui::Viewport viewport{1280, 720, 0, 0, 0, 0, 1.0f};

    ui::LoginScreen make(ui::UiEnv env, ui::LoginHost host = {}, net::LoginSettings settings = {}) {
        return ui::LoginScreen(&platform, &assets, &studio, std::move(env), &viewport, std::move(host),
                               std::move(settings));
    }
};

}  // namespace qv::core::login::testing

#include "shell/pcshell/startup_hooks.h"

#include <typeinfo>
#include <utility>

#include "assets/pack/pak_asset_source.h"
#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "core/diag/log.h"
#include "core/files/files.h"
#include "shell/pcshell/shell_surfaces.h"
#include "shell/pcshell/surface_host.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/replayer.h"
#include "ui/toolkit/surface.h"

namespace pcshell {

ByteReader makeFontSource(const std::string& root, std::shared_ptr<qv::core::PakAssetSource> pack) {
    return [folder = root + "/ortak/assets-fonts", pack = std::move(pack)](const std::string& name) -> std::string {
        if (pack) {
            try {
                return pack->read("~fonts/" + name);
            } catch (...) {
                return {};
            }
        }
        try {
            return readFile(folder + "/" + name);
        } catch (...) {
            return {};
        }
    };
}

ByteReader makeAssetReader(std::shared_ptr<const qv::core::AssetSource> assets) {
    return [assets = std::move(assets)](const std::string& name) -> std::string {
        if (!assets) return {};
        try {
            return assets->read(name);
        } catch (...) {
            return {};
        }
    };
}

std::function<bool(const std::string&, std::string&)> makePackReader(std::shared_ptr<qv::core::PakAssetSource> pack) {
    return [pack = std::move(pack)](const std::string& path, std::string& out) {
        if (!pack) return false;
        try {
            out = pack->read(path);
            return true;
        } catch (const std::exception& error) {
            pc::debugLog(error.what());
            return false;
        }
    };
}

std::function<void(const std::string&)> makeSceneLog() {
    return [](const std::string& text) { pc::debugLog("sahne: " + text); };
}

std::function<void(qv::ui::Surface&, const std::exception&)> makeSurfaceErrorHandler() {
    return [](qv::ui::Surface& surface, const std::exception& error) {
        pc::debugLog(std::string("onDraw hatası ") + typeid(surface).name() + ": " + error.what());
    };
}

std::shared_ptr<LayeredAssets> makeLayeredAssets(std::vector<std::string> layers) {
    return std::make_shared<LayeredAssets>(std::move(layers));
}

std::unique_ptr<qv::render::DrawListReplayer> makeReplayer(qv::render::CairoPlatform& platform) {
    return std::make_unique<qv::render::DrawListReplayer>(platform.bitmaps(), platform.fonts());
}

std::unique_ptr<ToastSurface> makeToast(qv::ui::Platform* platform) { return std::make_unique<ToastSurface>(platform); }

std::unique_ptr<SurfaceHost> makeSurfaceHost(std::int32_t index,
                                             std::function<std::vector<qv::ui::Surface*>()> source) {
    return std::make_unique<SurfaceHost>(index, std::move(source));
}

}  // namespace pcshell

#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::core {
class AssetSource;
class PakAssetSource;
}  // namespace qv::core
namespace qv::render {
class CairoPlatform;
class DrawListReplayer;
}  // namespace qv::render
namespace qv::ui {
class Platform;
class Surface;
}  // namespace qv::ui

// The small callables that the shell's start hands to the objects it wires,
// and the builders of the objects it stores. None of the callables throws to
// its caller: readers answer empty (or false, after a log line) and the
// handlers only log.
namespace pcshell {

class LayeredAssets;
class SurfaceHost;
class ToastSurface;

using ByteReader = std::function<std::string(const std::string& name)>;

// The drawing platform's font source: with a game data pack, the pack entry
// "~fonts/" + name and nothing else; without one, the file
// root + "/ortak/assets-fonts/" + name.
ByteReader makeFontSource(const std::string& root, std::shared_ptr<qv::core::PakAssetSource> pack);
// The drawing platform's asset reader over the asset source in use.
ByteReader makeAssetReader(std::shared_ptr<const qv::core::AssetSource> assets);
// The phone-style asset manager's reader of the game data pack.
std::function<bool(const std::string& path, std::string& out)> makePackReader(
    std::shared_ptr<qv::core::PakAssetSource> pack);
// The scene host slots' log: "sahne: " + text.
std::function<void(const std::string&)> makeSceneLog();
// "onDraw hatası " + the surface's dynamic type + ": " + the error's text.
std::function<void(qv::ui::Surface&, const std::exception&)> makeSurfaceErrorHandler();

std::shared_ptr<LayeredAssets> makeLayeredAssets(std::vector<std::string> layers);
std::unique_ptr<qv::render::DrawListReplayer> makeReplayer(qv::render::CairoPlatform& platform);
// Hidden, above the ordinary surfaces, no hide task.
std::unique_ptr<ToastSurface> makeToast(qv::ui::Platform* platform);
std::unique_ptr<SurfaceHost> makeSurfaceHost(std::int32_t index,
                                             std::function<std::vector<qv::ui::Surface*>()> source);

}  // namespace pcshell

// The initial scene load: the one long CPU job of a fresh engine, on its
// load thread.
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/source/asset_source.h"
#include "render/records/engine.h"

namespace qv::render {

void Engine::load() {
    if (app != nullptr && app->assets != nullptr) {
        const core::AssetSource* source = app->assets;
        assetLoader = [source](const std::string& path) {
            const std::string bytes = source->read(path);
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        };
    }
    if (cancelLoad.load() != 0) throw std::runtime_error("Initial scene cancelled");
}

}  // namespace qv::render

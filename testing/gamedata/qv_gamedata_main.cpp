// qv-gamedata: writes the generated demo world as a data root.
//
//   qv-gamedata --out <root> [--pack] [--seed N] [--assets <folder>]
//
// The data folder goes to <root>/pc/build/assets-gen, the pack (with --pack)
// to <root>/data: the world's files and the project's authored data (the
// repository's ortak/assets, or <folder>). The fonts go to
// <root>/ortak/assets-fonts. The same seed gives the same bytes on every run.

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/project_files.h"

namespace {

constexpr const char* kUsage = "usage: qv-gamedata --out <root> [--pack] [--seed N] [--assets <folder>]\n";

bool parseSeed(std::string_view text, std::uint32_t& seed) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    std::string assets = qv::testing::projectAssetsFolder().string();
    bool pack = false;
    std::uint32_t seed = qv::testing::kMiniWorldSeed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--pack") {
            pack = true;
        } else if (arg == "--seed" && i + 1 < argc && parseSeed(argv[i + 1], seed)) {
            ++i;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (root.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        auto files = qv::testing::demoRootFiles(qv::testing::miniWorld(seed));
        qv::testing::addProjectFiles(files, qv::testing::projectFiles(assets));
        qv::testing::writeDataFolder(root, files);
        qv::testing::writeFontFolder(root);
        if (pack) qv::testing::writeDataPack(root, files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv-gamedata: %s\n", e.what());
        return 1;
    }
    return 0;
}

// qv-gamedata: writes the generated demo world as a data root.
//
//   qv-gamedata --out <root> [--pack] [--seed N]
//
// The data folder goes to <root>/pc/build/assets-gen, the pack (with --pack)
// to <root>/data. The same seed gives the same bytes on every run.

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"

namespace {

constexpr const char* kUsage = "usage: qv-gamedata --out <root> [--pack] [--seed N]\n";

bool parseSeed(std::string_view text, std::uint32_t& seed) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    bool pack = false;
    std::uint32_t seed = qv::testing::kMiniWorldSeed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            root = argv[++i];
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
        const auto files = qv::testing::demoRootFiles(qv::testing::miniWorld(seed));
        qv::testing::writeDataFolder(root, files);
        if (pack) qv::testing::writeDataPack(root, files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv-gamedata: %s\n", e.what());
        return 1;
    }
    return 0;
}

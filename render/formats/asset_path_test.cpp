#include "render/formats/asset_path.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/support/seeds.h"

namespace qv::core {
namespace {

std::string checked(const std::string& path) {
    try {
        return checkAssetPath(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

TEST(CheckAssetPath, RewritesSlashesAndCapitals) {
    EXPECT_EQ(checked("Models\\Tree.M3PMesh"), "models/tree.m3pmesh");
    EXPECT_EQ(checked("CHR\\A.M3CHR"), "chr/a.m3chr");
    // Bytes above 0x7f are not letters here.
    EXPECT_EQ(checked("live/\xc3\x96zel.txt"), "live/\xc3\x96zel.txt");
}

TEST(CheckAssetPath, PassesOddButHarmlessPathsUnchanged) {
    for (const char* path : {"..a", "a/..b", "./a", "a/.", "a//b", "a/", "a/./b", "a..b"})
        EXPECT_EQ(checked(path), path) << path;
}

TEST(CheckAssetPath, RefusesWithTheRewrittenPath) {
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"", "invalid asset path: "},
        {"/x", "invalid asset path: /x"},
        {"\\x", "invalid asset path: /x"},
        {"c:x", "invalid asset path: c:x"},
        {"C:\\X", "invalid asset path: c:/x"},
        {"..", "invalid asset path: .."},
        {"../x", "invalid asset path: ../x"},
        {"A\\..\\B", "invalid asset path: a/../b"},
        {"a/..", "invalid asset path: a/.."},
        // NUL and control bytes would cut or bend a file name (the message,
        // a C string, ends at the NUL).
        {std::string("a\0b", 3), "invalid asset path: a"},
        {"a\nb", "invalid asset path: a\nb"},
        {"a\x1f", "invalid asset path: a\x1f"},
        {"a\x7f", "invalid asset path: a\x7f"},
    };
    int seed = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(checked(c.path), c.message) << ::testing::PrintToString(c.path);
        qv::testing::writeSeed("asset_path", "refused-" + std::to_string(seed++), c.path);
    }
    qv::testing::writeSeed("asset_path", "accepted", "Models\\Tree.M3PMesh");
}

}  // namespace
}  // namespace qv::core

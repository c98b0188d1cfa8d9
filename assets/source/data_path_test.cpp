#include "assets/source/asset_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::core::isValidDataPath;
using qv::core::normalizeAssetPath;

TEST(DataPathTest, AcceptsPlainRelativePaths) {
    for (const char* path : {"a", "live/ui/studio-index.json", "live/lumora-items.bin", "x/y z/file_name-1.tsv",
                             "a/./b", ".hidden"}) {
        EXPECT_TRUE(isValidDataPath(path)) << path;
    }
    EXPECT_TRUE(isValidDataPath(std::string(239, 'a')));
}

TEST(DataPathTest, RefusesEscapesAndOddBytes) {
    const std::string cases[] = {
        "",
        std::string(240, 'a'),
        "/etc/passwd",
        "live/",
        "live//ui",
        "../secret",
        "live/../../secret",
        "live/..",
        "a..b",
        "live\\..\\x",
        "C:/Windows",
        std::string("live/a\0b", 8),
        "live/\xC3\xA7.tsv",
        "live/a\tb",
        "live/a\nb",
        "~/x",
        "live/a:b",
    };
    for (const auto& path : cases) {
        EXPECT_FALSE(isValidDataPath(path)) << path;
    }
}

TEST(DataPathTest, RequireThrowsTheFixedText) {
    EXPECT_NO_THROW(qv::core::requireValidDataPath("live/a.tsv"));
    try {
        qv::core::requireValidDataPath("../a");
        FAIL() << "no throw";
    } catch (const qv::core::AssetError& e) {
        EXPECT_STREQ(e.what(), "Geçersiz veri yolu.");
    }
}

TEST(DataPathTest, NormalFormOfPackLookups) {
    const std::pair<const char*, const char*> cases[] = {
        {"live\\ui\\a.json", "live/ui/a.json"},
        {"./././live/a", "live/a"},
        {"///live/a", "live/a"},
        {"./", ""},
        {".", "."},
        {"/./live", "./live"},  // "./" only counts before the slashes go
        {"live//a/../b", "live//a/../b"},
        {"Live/A", "Live/A"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(normalizeAssetPath(in), out) << in;
    }
}

}  // namespace

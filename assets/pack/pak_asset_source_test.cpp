#include "assets/pack/pak_asset_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/pack/pack_archive.h"
#include "testing/fixtures/pack_writer.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::PackWriter;

std::string lookup(const std::string& path) { return packLookupDigest(PackSettings{}, path); }

std::string aliasTable(const std::vector<std::pair<std::string, std::string>>& records) {
    std::string bytes = "QVIMG001";
    const auto count = std::uint32_t(records.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(char(count >> (8 * i)));
    for (const auto& [alias, target] : records) bytes += alias + target;
    return bytes;
}

class PakAssetSourceTest : public ::testing::Test {
protected:
    std::string folder() const { return dir.path().string(); }
    std::string constructionError(const std::string& prefix = "") {
        try {
            PakAssetSource source(folder(), PackSettings{}, prefix);
            return "";
        } catch (const AssetError& error) {
            return error.what();
        }
    }
    template <typename Source>
    static std::string readError(const Source& source, const std::string& path) {
        try {
            source.read(path);
            return "";
        } catch (const AssetError& error) {
            return error.what();
        }
    }
    qv::testing::TempDir dir;
};

TEST_F(PakAssetSourceTest, ServesEveryPackOfTheFolderAndNothingElse) {
    PackWriter v1(1);
    v1.add("live/tables/items.tsv", "items");
    v1.add("Live/UI/Title.json", "title");
    v1.writeTo(dir / "a.pak");
    PackWriter v2(2);
    v2.add("live/ui/icons/sword.png", "sword");
    v2.add("live/sounds/hit.ogg", "hit", true);
    v2.writeTo(dir / "b.pak");
    // None of these is a pack of this folder.
    PackWriter stray(1);
    stray.add("live/stray.txt", "stray");
    stray.writeTo(dir / "c.PAK");
    stray.writeTo(dir / "d.pak.bak");
    stray.writeTo(dir / ".pak");
    stray.writeTo(dir / "nested" / "e.pak");
    std::filesystem::create_directory(dir / "folder.pak");

    const PakAssetSource source(folder(), PackSettings{}, "");
    EXPECT_EQ(source.fileCount(), 4u);
    EXPECT_EQ(source.read("live/tables/items.tsv"), "items");
    EXPECT_EQ(source.read("live/ui/icons/sword.png"), "sword");
    EXPECT_EQ(source.read("live/sounds/hit.ogg"), "hit");
    EXPECT_EQ(readError(source, "live/stray.txt"), "Asset bulunamadı: live/stray.txt");
    EXPECT_THROW(source.read("live/stray.txt"), MissingAssetError);

    std::string out = "untouched";
    EXPECT_FALSE(source.tryRead("live/none.bin", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(source.tryRead("live/sounds/hit.ogg", out));
    EXPECT_EQ(out, "hit");
}

TEST_F(PakAssetSourceTest, PathsAreNormalisedBeforeLookup) {
    PackWriter v1(1);
    v1.add("live/tables/items.tsv", "items");
    v1.writeTo(dir / "a.pak");
    PackWriter v2(2);
    v2.add("live/ui/icons/sword.png", "sword");
    v2.writeTo(dir / "b.pak");
    const PakAssetSource source(folder(), PackSettings{}, "");
    for (const char* path : {"live\\tables\\items.tsv", "./live/tables/items.tsv", "//live/tables/items.tsv",
                             "LIVE/Tables/Items.TSV"})
        EXPECT_EQ(source.read(path), "items") << path;
    for (const char* path : {"live\\ui\\icons\\sword.png", "./live/ui/icons/sword.png", "/live/ui/icons/sword.png",
                             "Live/UI/Icons/SWORD.PNG"})
        EXPECT_EQ(source.read(path), "sword") << path;
}

TEST_F(PakAssetSourceTest, PathsBreakingTheDataPathRuleAreRefused) {
    PackWriter v1(1);
    v1.add("live/a.txt", "a");
    v1.writeTo(dir / "a.pak");
    const PakAssetSource source(folder(), PackSettings{}, "");
    std::string out;
    for (const char* path : {"", "/", "live/../live/a.txt", "live//a.txt", "live/a.txt/", "live/\xc3\xa7.txt"}) {
        EXPECT_EQ(readError(source, path), "Geçersiz veri yolu.") << path;
        EXPECT_THROW(source.tryRead(path, out), AssetError) << path;
    }
}

TEST_F(PakAssetSourceTest, VersionOneNamesFallBackToCaseInsensitiveLookup) {
    PackWriter first(1);
    first.add("live/ui/Title.json", "upper");
    first.add("live/ui/title.json", "lower");
    first.writeTo(dir / "a.pak");
    PackWriter second(1);
    second.add("live/ui/TITLE.JSON", "shout");
    second.writeTo(dir / "b.pak");
    const PakAssetSource source(folder(), PackSettings{}, "");
    EXPECT_EQ(source.read("live/ui/Title.json"), "upper");
    EXPECT_EQ(source.read("live/ui/title.json"), "lower");
    EXPECT_EQ(source.read("live/ui/TITLE.JSON"), "shout");
    // The first archive, then the first name in byte order, wins.
    EXPECT_EQ(source.read("live/ui/TiTlE.json"), "upper");
}

TEST_F(PakAssetSourceTest, PrefixIsPutInFrontOfEveryPath) {
    PackWriter v2(2);
    v2.add("data/live/a.txt", "a");
    v2.writeTo(dir / "a.pak");
    const PakAssetSource source(folder(), PackSettings{}, "data/");
    EXPECT_EQ(source.read("live/a.txt"), "a");
    EXPECT_EQ(source.read("/live/a.txt"), "a");
}

TEST_F(PakAssetSourceTest, ConstructionFailures) {
    EXPECT_EQ(constructionError(), "Asset paketi bulunamadı: " + folder());
    std::filesystem::remove_all(dir.path());
    EXPECT_EQ(constructionError(), "Asset paketi bulunamadı: " + folder());
    std::filesystem::create_directories(dir.path());

    for (const std::uint32_t version : {1u, 2u}) {
        std::filesystem::remove_all(dir.path());
        PackWriter a(version), b(version);
        a.add("live/same.txt", "a");
        b.add("live/same.txt", "b");
        a.writeTo(dir / "a.pak");
        b.writeTo(dir / "b.pak");
        EXPECT_EQ(constructionError(), "Aynı asset iki pakette") << "v" << version;
    }

    // The same path in a version 1 and a version 2 pack lives in different indexes.
    std::filesystem::remove_all(dir.path());
    PackWriter v1(1), v2(2);
    v1.add("live/same.txt", "old");
    v2.add("live/same.txt", "new");
    v1.writeTo(dir / "a.pak");
    v2.writeTo(dir / "b.pak");
    EXPECT_EQ(PakAssetSource(folder(), PackSettings{}, "").read("live/same.txt"), "new");

    std::string damaged = v1.build();
    damaged[70] = char(damaged[70] ^ 1);
    dir.write("c.pak", damaged.substr(0, 90));
    EXPECT_EQ(constructionError(), "Geçersiz paket: " + (dir / "c.pak").string());
}

TEST_F(PakAssetSourceTest, DamagedEntriesFailTheReadNotTheLookup) {
    PackWriter v2(2);
    const auto& record = v2.add("live/a.bin", std::string(100, 'a'));
    std::string bytes = v2.build();
    bytes[record.dataOffset] = char(bytes[record.dataOffset] ^ 1);
    dir.write("a.pak", bytes);
    const PakAssetSource source(folder(), PackSettings{}, "");
    ASSERT_NE(source.find("live/a.bin"), nullptr);
    EXPECT_EQ(readError(source, "live/a.bin"), "Paket içerik MAC hatası: live/a.bin");
    std::string out = "untouched";
    EXPECT_THROW(source.tryRead("live/a.bin", out), AssetError);
    EXPECT_EQ(out, "untouched");
}

TEST_F(PakAssetSourceTest, ImageAliasesReadAsTheirTargets) {
    PackWriter v2(2);
    v2.add("live/ui/a.png", "picture a");
    v2.add("live/ui/b.png", "picture b");
    v2.writeTo(dir / "a.pak");
    PackWriter tables(2);
    tables.header.salt[0] ^= 0xff;
    tables.add("live/image-aliases.bin", aliasTable({{lookup("live/ui/copy-of-a.png"), lookup("live/ui/a.png")},
                                                     {lookup("live/ui/b.png"), lookup("live/ui/a.png")},
                                                     {lookup("live/ui/other/a.png"), lookup("live/ui/a.png")}}));
    tables.writeTo(dir / "b.pak");

    const PakAssetSource source(folder(), PackSettings{}, "");
    EXPECT_EQ(source.read("live/ui/copy-of-a.png"), "picture a");
    EXPECT_EQ(source.read("Live\\UI\\Other\\A.png"), "picture a");
    // A stored entry keeps its own content when an alias names it.
    EXPECT_EQ(source.read("live/ui/b.png"), "picture b");
    EXPECT_EQ(source.find("live/ui/copy-of-a.png")->entry, source.find("live/ui/a.png")->entry);
    EXPECT_EQ(source.fileCount(), 3u + 2u);
}

TEST_F(PakAssetSourceTest, ABadAliasTableStopsConstruction) {
    PackWriter v2(2);
    v2.add("live/ui/a.png", "picture a");
    v2.add("live/image-aliases.bin", aliasTable({{lookup("live/ui/x.png"), lookup("live/ui/missing.png")}}));
    v2.writeTo(dir / "a.pak");
    EXPECT_EQ(constructionError(), "Image alias target or duplicate");

    PackWriter damaged(2);
    damaged.add("live/ui/a.png", "picture a");
    auto& table = damaged.add("live/image-aliases.bin", aliasTable({}));
    table.digest[0] ^= 1;
    damaged.writeTo(dir / "a.pak");
    EXPECT_EQ(constructionError(), "Paket içerik MAC hatası: image aliases");

    // A version 1 pack may carry the table too; no table at all is fine.
    std::filesystem::remove(dir / "a.pak");
    PackWriter v1(1);
    v1.add("live/image-aliases.bin", "QVIMG001");
    v1.writeTo(dir / "a.pak");
    EXPECT_EQ(constructionError(), "Image alias header");
    std::filesystem::remove(dir / "a.pak");
    PackWriter plain(1);
    plain.add("live/x.txt", "x");
    plain.writeTo(dir / "a.pak");
    EXPECT_EQ(constructionError(), "");
}

}  // namespace
}  // namespace qv::core

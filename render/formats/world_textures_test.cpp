#include "render/formats/world_textures.h"

#include <gtest/gtest.h>

#include "core/crypto/fnv1a.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/textures.h"
#include "testing/support/failure_text.h"

namespace m3 {
namespace {

using qv::testing::failureText;

std::uint32_t digestOf(const std::string& bytes) {
    return qv::core::fnv1a32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

using Files = qv::testing::CountedFiles;

// One object file's resolver over `files`, with a recording warning callback.
struct Resolving {
    explicit Resolving(Files& files, bool warn = true)
        : loader(files.loader()), index(loadWorldTextureIndex(loader, folder)) {
        if (warn) warning = [this](const std::string& text) { warnings.push_back(text); };
    }

    std::int32_t operator()(const std::string& name) { return resolveWorldTexture(resolver, name); }

    std::map<std::string, std::int32_t> names;
    WorldObjects objects;
    AssetLoader loader;
    std::string folder = kWorldTextureFolder;
    WorldTextureIndex index;
    ResourceWarning warning;
    std::vector<std::string> warnings;
    WorldTextureResolver resolver{names, objects, loader, index, folder, warning};
};

TEST(WorldTextures, IndexLines) {
    const std::string index = std::string("object/a.dxt\t12\r\n") + "object/b.dxt\t12x\n" + "object/c.dxt\t 12\n" +
                              "object/d.dxt\t-12\n" + "object/e.dxt\t+12\n" + "object/f.dxt\t4294967296\n" +
                              "object/g.dxt\t4294967295\n" + "object/h.dxt 12\n" + "object/a.dxt\t13\n" +
                              "object/i.dxt\t\n" + "object/j.dxt\t7\r\r\n" + "\tbare\n" + "object/k.dxt\t0";
    Files files;
    files.files[std::string(kWorldTextureFolder) + "index.tsv"] = index;
    const WorldTextureIndex read = loadWorldTextureIndex(files.loader(), kWorldTextureFolder);
    const WorldTextureIndex expected = {
        {"object/a.dxt", 12u}, {"object/g.dxt", 4294967295u}, {"object/k.dxt", 0u}};
    EXPECT_EQ(read, expected);

    // Too large as a whole, or absent: empty, and loading goes on.
    files.files[std::string(kWorldTextureFolder) + "index.tsv"] = index + std::string(524288 - index.size(), '\n');
    EXPECT_EQ(loadWorldTextureIndex(files.loader(), kWorldTextureFolder).size(), 3u);
    files.files[std::string(kWorldTextureFolder) + "index.tsv"] += "\n";
    EXPECT_TRUE(loadWorldTextureIndex(files.loader(), kWorldTextureFolder).empty());
    files.files.clear();
    EXPECT_TRUE(loadWorldTextureIndex(files.loader(), kWorldTextureFolder).empty());
}

TEST(WorldTextures, ReplacementsOnlyForTheIndexedBytes) {
    Files files;
    const std::string tree = qv::testing::smallTextureFile(1);
    const std::string rock = qv::testing::smallTextureFile(2, 8);
    const std::string folder = kWorldTextureFolder;
    files.files["object/tree.dxt"] = tree;
    files.files["object/rock.dxt"] = rock;
    files.files["object/big.dxt"] = tree;
    files.files[folder + "object/tree.dxt.dds"] = "tree replacement";
    files.files[folder + "object/rock.dxt.dds"] = "rock replacement";
    files.files[folder + "object/big.dxt.dds"] = std::string(kMaxWorldTextureReplacementBytes + 1, 'x');
    files.files[folder + "index.tsv"] = qv::testing::writeWorldTextureIndex(
        {{"object/tree.dxt", digestOf(tree)}, {"object/rock.dxt", digestOf(rock) + 1}, {"object/big.dxt", digestOf(tree)},
         {"object/none.dxt", 5}});
    Resolving resolve(files);
    EXPECT_EQ(resolve("OBJECT\\Tree.dxt"), 0);  // normalised first
    EXPECT_EQ(resolve("object/rock.dxt"), 1);  // the digest differs: no replacement
    EXPECT_EQ(resolve("object/big.dxt"), 2);   // above 24 MiB: not kept
    ASSERT_EQ(resolve.objects.textures.size(), 3u);
    EXPECT_EQ(resolve.objects.textures[1].width, 8);  // the rock
    ASSERT_EQ(resolve.objects.pcTextures.size(), 1u);
    const std::vector<std::uint8_t>& kept = resolve.objects.pcTextures.at(0);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "tree replacement");
    EXPECT_EQ(files.reads.count(folder + "object/rock.dxt.dds"), 0u);
    EXPECT_TRUE(resolve.warnings.empty());
}

TEST(WorldTextures, EachNameIsDecodedOnceAndFailuresKeepTheirSlot) {
    Files files;
    const std::string good = qv::testing::smallTextureFile(3);
    files.files["object/a.dxt"] = good;
    files.files["object/badak_big2.dxt"] = good;
    files.files["object/broken.dxt"] = "NTF9 nonsense";
    files.files["object/bad-replaced.dxt"] = "NTF9 nonsense";
    files.files[std::string(kWorldTextureFolder) + "object/bad-replaced.dxt.dds"] = "dds";
    files.files[std::string(kWorldTextureFolder) + "index.tsv"] =
        qv::testing::writeWorldTextureIndex({{"object/bad-replaced.dxt", digestOf("NTF9 nonsense")}});
    Resolving resolve(files);
    EXPECT_EQ(resolve(""), -1);
    EXPECT_EQ(resolve("object/broken.dxt"), -1);
    EXPECT_EQ(resolve("object/bad-replaced.dxt"), -1);
    EXPECT_EQ(resolve("object/missing.dxt"), -1);
    EXPECT_EQ(resolve("object/a.dxt"), 0);  // the slot the failed ones did not take
    EXPECT_EQ(resolve("object/badak_big2.dxt"), 1);
    EXPECT_EQ(resolve("object/a.dxt"), 0);
    EXPECT_EQ(resolve("Object/Broken.dxt"), -1);
    EXPECT_EQ(resolve.objects.badakTextureIndex, 1);
    EXPECT_EQ(resolve.objects.textures.size(), 2u);
    EXPECT_TRUE(resolve.objects.pcTextures.empty());  // the failed texture's replacement went with it
    EXPECT_EQ(files.reads["object/a.dxt"], 1);
    EXPECT_EQ(files.reads["object/broken.dxt"], 1);
    ASSERT_EQ(resolve.warnings.size(), 3u);
    EXPECT_EQ(resolve.warnings[0], "object/broken.dxt: invalid count at 0: 960910414 (max 4096)");
    EXPECT_EQ(resolve.warnings[2], "Asset unavailable: object/missing.dxt");

    // Without a callback the failure propagates; a refused path fails either way.
    Resolving strict(files, false);
    EXPECT_EQ(failureText([&] { strict("object/broken.dxt"); }), "object/broken.dxt: invalid count at 0: 960910414 (max 4096)");
    EXPECT_EQ(failureText([&] { resolve("../object/a.dxt"); }), "invalid asset path: ../object/a.dxt");
}

}  // namespace
}  // namespace m3

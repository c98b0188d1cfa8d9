#include "render/character/part_appearance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/memory_loader.h"

namespace qv::render {
namespace {

using qv::testing::DataFiles;

// Two characters built from the same part, a plug and a count of the reads.
struct Wardrobe {
    DataFiles files;
    std::map<std::string, int> reads;

    Wardrobe() {
        const qv::testing::PartFile shirt =
            qv::testing::boxPart("chr/shirt.m3cpart", {0, 0, 0}, {1, 1, 1}, {0, 1}, 2, {90, 20, 20, 255});
        qv::testing::putCharacter(files, qv::testing::characterOf("chr/a.m3chr", "chr/a",
                                                                  qv::testing::jointChain(2, {0, 1, 0}), {shirt}, "A"));
        qv::testing::putCharacter(files, qv::testing::characterOf("chr/b.m3chr", "chr/b",
                                                                  qv::testing::jointChain(2, {0, 1, 0}), {shirt}, "B"));
        qv::testing::PlugSpec plug;
        plug.joint = 1;
        files["item/empty.m3cplug"] = qv::testing::writePlug(plug);
    }

    ::m3::AssetLoader loader() {
        const ::m3::AssetLoader inner = qv::testing::memoryLoader(files);
        return [this, inner](const std::string& path) {
            ++reads[path];
            return inner(path);
        };
    }
};

TEST(PartAppearance, CharactersAreReadOnceAndShareTheirPixels) {
    if (!PartAppearanceCache::enabled()) GTEST_SKIP() << "the cache is switched off in this process";
    Wardrobe wardrobe;
    PartAppearanceCache cache;
    ::m3::Character first;
    ::m3::Character second;
    ::m3::Character other;
    loadCharacter(cache, "root/a", wardrobe.loader(), "chr/a.m3chr", first);
    loadCharacter(cache, "root/a", wardrobe.loader(), "chr/a.m3chr", second);
    loadCharacter(cache, "root/b", wardrobe.loader(), "chr/b.m3chr", other);
    EXPECT_EQ(wardrobe.reads["chr/a.m3chr"], 1);
    EXPECT_EQ(wardrobe.reads["chr/shirt.rgba"], 2) << "another key reads its own files";
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(second.name, "A");
    ASSERT_NE(first.parts[0].texture.sharedPixels, nullptr);
    EXPECT_TRUE(first.parts[0].texture.pixels.empty());
    EXPECT_EQ(second.parts[0].texture.sharedPixels, first.parts[0].texture.sharedPixels);
    EXPECT_EQ(other.parts[0].texture.sharedPixels, first.parts[0].texture.sharedPixels)
        << "equal pixels of another character are the same buffer";
}

TEST(PartAppearance, PartsAreKeyedByPathJointMirrorAndExactScale) {
    if (!PartAppearanceCache::enabled()) GTEST_SKIP() << "the cache is switched off in this process";
    Wardrobe wardrobe;
    PartAppearanceCache cache;
    ::m3::Character rig;
    loadCharacter(cache, "root/a", wardrobe.loader(), "chr/a.m3chr", rig);
    const ::m3::Part skinned =
        loadPart(cache, "p", rig, wardrobe.loader(), "chr/shirt.m3cpart", kSkinnedPart, false, 1.0f);
    loadPart(cache, "p", rig, wardrobe.loader(), "chr/shirt.m3cpart", kSkinnedPart, false, 1.0f);
    EXPECT_EQ(skinned.indices.size(), 36u);
    EXPECT_EQ(wardrobe.reads["chr/shirt.m3cpart"], 2) << "once for the character, once for the part";

    const ::m3::Part empty = loadPart(cache, "p", rig, wardrobe.loader(), "item/empty.m3cplug", -1, false, 1.0f);
    EXPECT_TRUE(empty.vertices.empty()) << "an empty plug gives an empty part";
    loadPart(cache, "p", rig, wardrobe.loader(), "item/empty.m3cplug", -1, false, 1.0000001f);
    loadPart(cache, "p", rig, wardrobe.loader(), "item/empty.m3cplug", -1, true, 1.0f);
    loadPart(cache, "p", rig, wardrobe.loader(), "item/empty.m3cplug", 0, false, 1.0f);
    EXPECT_EQ(wardrobe.reads["item/empty.m3cplug"], 4) << "scale, mirror and joint are part of the key";
}

// Runs as its own CTest entry with MOBILEQV_NO_PART_APPEARANCE_CACHE set.
TEST(PartAppearanceSwitch, WithTheCacheOffEveryLoadReadsItsFiles) {
    if (std::getenv("MOBILEQV_NO_PART_APPEARANCE_CACHE") == nullptr) GTEST_SKIP() << "needs the switch";
    EXPECT_FALSE(PartAppearanceCache::enabled());
    Wardrobe wardrobe;
    PartAppearanceCache cache;
    ::m3::Character character;
    for (int i = 0; i < 2; ++i) loadCharacter(cache, "root/a", wardrobe.loader(), "chr/a.m3chr", character);
    for (int i = 0; i < 2; ++i) {
        loadPart(cache, "p", character, wardrobe.loader(), "chr/shirt.m3cpart", kSkinnedPart, false, 1.0f);
    }
    EXPECT_EQ(wardrobe.reads["chr/a.m3chr"], 2);
    EXPECT_EQ(wardrobe.reads["chr/shirt.m3cpart"], 4);
    EXPECT_EQ(cache.hits(), 0u);
    EXPECT_EQ(cache.misses(), 0u);
}

}  // namespace
}  // namespace qv::render

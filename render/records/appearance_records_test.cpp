#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "render/records/part_appearance_cache.h"
#include "render/records/renderers.h"

namespace qv::render {
namespace {

TextureImage imageOf(std::vector<std::uint8_t> pixels) {
    TextureImage image;
    image.width = std::int32_t(pixels.size() / 4);
    image.height = 1;
    image.pixels = std::move(pixels);
    return image;
}

TEST(TextureTint, ScalesColourChannelsByTheirValuesAndKeepsAlpha) {
    struct Case {
        std::int32_t r, g, b;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<std::uint8_t> source = {100, 200, 10, 77, 0, 255, 128, 1};
    const Case cases[] = {
        {0, 0, 0, source},                                    // all zero: unchanged
        {255, 255, 255, {200, 255, 20, 77, 0, 255, 255, 1}},  // doubled, capped at 255
        {128, 128, 128, {100, 201, 10, 77, 0, 255, 129, 1}},  // (v x 256 + 127) / 255
        {255, 0, 64, {200, 0, 5, 77, 0, 0, 64, 1}},           // each channel its own value
        {-40, 0, 0, {0, 0, 0, 77, 0, 0, 0, 1}},               // a negative value darkens to 0
    };
    for (const Case& c : cases) {
        TextureImage image = imageOf(source);
        image.tint(c.r, c.g, c.b);
        EXPECT_EQ(image.pixels, c.expected) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(TexturePixels, EqualImagesShareOneBufferAndChangesUnshare) {
    TextureImage a = imageOf({1, 2, 3, 4, 5, 6, 7, 8});
    TextureImage b = imageOf({1, 2, 3, 4, 5, 6, 7, 8});
    TextureImage c = imageOf({1, 2, 3, 4, 5, 6, 7, 9});
    a.sharePixels();
    b.sharePixels();
    c.sharePixels();
    ASSERT_NE(a.sharedPixels, nullptr);
    EXPECT_EQ(a.sharedPixels, b.sharedPixels);
    EXPECT_NE(a.sharedPixels, c.sharedPixels);
    EXPECT_TRUE(a.pixels.empty());
    EXPECT_EQ(a.pixelBytes().size(), 8u);
    EXPECT_EQ(a.pixelBytes()[7], 8);

    b.tint(255, 255, 255);  // a change takes the pixels back first
    EXPECT_EQ(b.sharedPixels, nullptr);
    EXPECT_EQ(b.pixels, (std::vector<std::uint8_t>{2, 4, 6, 4, 10, 12, 14, 8}));
    EXPECT_EQ(a.pixelBytes()[0], 1) << "the shared buffer is untouched";

    // A buffer nobody holds any more is not handed out again.
    const std::weak_ptr<const std::vector<std::uint8_t>> watch = c.sharedPixels;
    c = TextureImage{};
    EXPECT_TRUE(watch.expired());
}

PlayerLook someLook() {
    PlayerLook look;
    look.attributes[1] = 2;
    look.items[4] = 120005;
    look.items[20] = 77;
    look.lookId = 0;
    return look;
}

TEST(PlayerLooks, ModelCompatibleComparesWhatBuildsTheModel) {
    auto emblem = std::make_shared<ClanEmblem>();
    emblem->identity[0] = 3;
    auto sameIdentity = std::make_shared<ClanEmblem>(*emblem);
    struct Case {
        const char* name;
        std::function<void(PlayerLook&)> change;
        bool compatible;
    };
    const Case cases[] = {
        {"an inventory slot", [](PlayerLook& p) { p.items[20] = 78; }, true},
        {"an attribute of the player pass", [](PlayerLook& p) { p.attributes[5] = 9; }, true},
        {"the player id", [](PlayerLook& p) { p.attributes[0] = 9; }, true},
        {"an armour slot", [](PlayerLook& p) { p.items[13] = 1; }, false},
        {"a cosmetic slot", [](PlayerLook& p) { p.items[42] = 1; }, false},
        {"the hide-helmet attribute", [](PlayerLook& p) { p.attributes[13] = 1; }, false},
        {"the cape code", [](PlayerLook& p) { p.attributes[9] = 1; }, false},
        {"a NaN race", [](PlayerLook& p) { p.attributes[1] = std::nanf(""); }, false},
        {"the look id", [](PlayerLook& p) { p.lookId = 5905; }, false},
        {"an emblem", [&](PlayerLook& p) { p.emblem = emblem; }, false},
    };
    for (const Case& c : cases) {
        PlayerLook changed = someLook();
        c.change(changed);
        EXPECT_EQ(PlayerLook::modelCompatible(someLook(), changed), c.compatible) << c.name;
    }
    PlayerLook a = someLook();
    PlayerLook b = someLook();
    a.emblem = emblem;
    b.emblem = sameIdentity;
    EXPECT_TRUE(PlayerLook::modelCompatible(a, b)) << "emblems with equal identity values";
    a.attributes[1] = std::nanf("");
    EXPECT_FALSE(PlayerLook::modelCompatible(a, a)) << "a NaN differs even from itself";
}

PlayerRenderer::Instance decoded(std::uint32_t item, std::size_t indices = 0) {
    PlayerRenderer::Instance instance;
    instance.look = someLook();
    instance.look.items[4] = item;
    instance.radius = 1.5f;
    instance.body.parts.resize(1);
    instance.body.parts[0].indices.resize(indices);
    return instance;
}

TEST(LookCache, FindsCompatibleLooksUnderTheirKeyAndEvictsTheLeastRecentlyUsed) {
    PlayerRenderer::LookCache cache;
    for (std::uint32_t item = 1; item <= 8; ++item) cache.storePrepared(decoded(item), "root");
    EXPECT_EQ(cache.lookCount(), 8u);

    PlayerLook wanted = someLook();
    wanted.items[4] = 1;
    wanted.items[30] = 5;  // inventory slots do not matter
    const auto hit = cache.findPrepared(wanted, "root");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->radius, 1.5f);
    EXPECT_EQ(hit->key, "root");
    EXPECT_EQ(cache.findPrepared(wanted, "other root"), nullptr);

    cache.storePrepared(decoded(9), "root");  // evicts item 2: item 1 was just used
    EXPECT_EQ(cache.lookCount(), 8u);
    EXPECT_NE(cache.findPrepared(wanted, "root"), nullptr);
    wanted.items[4] = 2;
    EXPECT_EQ(cache.findPrepared(wanted, "root"), nullptr);
    EXPECT_EQ(hit->look.items[4], 1u) << "a look handed out stays valid";
}

TEST(LookCache, KeepsOnlyCpuOnlyDecodesWithinItsBudget) {
    PlayerRenderer::LookCache cache;
    PlayerRenderer::Instance drawn = decoded(1);
    drawn.capeTexture = 5;
    EXPECT_THROW(
        {
            try {
                cache.storePrepared(drawn, "root");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Prepared look must be CPU only");
                throw;
            }
        },
        std::runtime_error);
    PlayerRenderer::Instance cosmetic = decoded(1);
    cosmetic.cosmetics.items.resize(1);
    cosmetic.cosmetics.items[0].textures.push_back(3);
    try {
        cache.storePrepared(cosmetic, "root");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Prepared cosmetic must be CPU only");
    }
    PlayerRenderer::Instance huge = decoded(1);
    huge.body.parts[0].texture.pixels.resize(PlayerRenderer::LookCache::kMaxBytes);
    cache.storePrepared(huge, "root");
    EXPECT_EQ(cache.lookCount(), 0u);

    // Three looks of 12 MiB: the third pushes the first out.
    for (std::uint32_t item = 1; item <= 3; ++item) {
        PlayerRenderer::Instance big = decoded(item);
        big.body.parts[0].texture.pixels.resize(12u << 20);
        cache.storePrepared(big, "root");
    }
    EXPECT_EQ(cache.lookCount(), 2u);
}

TEST(PartAppearanceCache, KeepsTheFirstEntryOfAKeyAndEvictsByCountAndBytes) {
    PartAppearanceCache cache;
    const auto part = std::make_shared<const ::m3::Part>();
    const auto other = std::make_shared<const ::m3::Part>();
    cache.store("a", {part, nullptr, 10});
    cache.store("a", {other, nullptr, 10});
    EXPECT_EQ(cache.find("a").part, part);
    EXPECT_EQ(cache.find("missing").part, nullptr);
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(cache.misses(), 1u);

    for (int i = 0; i < 127; ++i) cache.store("k" + std::to_string(i), {other, nullptr, 1});
    cache.find("a");  // "a" is now the most recent
    cache.store("one more", {other, nullptr, 1});
    EXPECT_EQ(cache.find("k0").part, nullptr) << "the oldest went";
    EXPECT_NE(cache.find("a").part, nullptr);

    cache.store("too big", {other, nullptr, PartAppearanceCache::kMaxBytes + 1});
    EXPECT_EQ(cache.find("too big").part, nullptr);

    PartAppearanceCache bytes;
    const std::uint64_t twoFifths = PartAppearanceCache::kMaxBytes / 5 * 2;
    bytes.store("first", {other, nullptr, twoFifths});
    bytes.store("second", {other, nullptr, twoFifths});
    bytes.store("third", {other, nullptr, twoFifths});
    EXPECT_EQ(bytes.find("first").part, nullptr) << "the bytes limit pushed out the oldest";
    EXPECT_NE(bytes.find("second").part, nullptr);
    EXPECT_NE(bytes.find("third").part, nullptr);
}

TEST(ResidentSize, CountsGpuCopiesAndTheAllocatorsEighth) {
    ::m3::Character character;
    EXPECT_EQ(character.estimatedBytes(false), sizeof(::m3::Character));
    character.parts.resize(1);
    character.parts.shrink_to_fit();
    character.parts[0].indices.resize(300);
    character.parts[0].indices.shrink_to_fit();
    EXPECT_EQ(character.estimatedBytes(true) - character.estimatedBytes(false), 30000u);

    PlayerRenderer::Instance instance;
    const std::uint64_t plain = sizeof(PlayerRenderer::Instance) + instance.body.estimatedBytes(false);
    EXPECT_EQ(instance.estimatedBytes(false), plain + plain / 8);
}

TEST(CharacterRigs, DisguisesNeedThePlayerRigAndUniformFormsTakeItsRanges) {
    ::m3::Character rig;
    rig.joints.resize(24);
    ::m3::Character small;
    small.joints.resize(23);
    for (std::int32_t form : {26008, 26015, 5870, 5871, 5903, 5904}) {
        ::m3::Character copy = rig;
        ::m3::applyDisguiseClips(copy, form);
        EXPECT_EQ(copy.jointRanges, ::m3::kPlayerRigRanges) << form;
        copy = small;
        try {
            ::m3::applyDisguiseClips(copy, form);
            ADD_FAILURE() << form;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "NPC player disguise requires its original 24-bone rig");
        }
    }
    ::m3::Character other = small;
    ::m3::applyDisguiseClips(other, 5905);
    EXPECT_EQ(other.jointRanges[0], -1) << "not a disguise: unchanged";

    ::m3::applyChaosClips(small);
    EXPECT_EQ(small.jointRanges[0], -1);
    rig.joints.resize(30);
    ::m3::applyChaosClips(rig);
    EXPECT_EQ(rig.jointRanges, ::m3::kPlayerRigRanges);
}

}  // namespace
}  // namespace qv::render

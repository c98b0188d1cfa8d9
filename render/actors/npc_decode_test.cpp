#include "render/actors/npc_decode.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/actors/decode_pool.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/npc_models.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

using testing::failureText;

const std::vector<NpcPlugEntry> kPlugs = {{9000, 0, 0, 3, 7, "item/npc_sword.m3cplug"},
                                          {9000, 0, 0, 4, 4294967295u, "item/npc_shield.m3cplug"}};

class NpcDecode : public ::testing::Test {
protected:
    NpcDecode() {
        testing::putNpcModel(counted.files, 9000, kPlugs);
        testing::putNpcModel(counted.files, -3, {});
        testing::putNpcModel(counted.files, 0, {});
        for (const testing::PlaceholderPlug& plug : testing::placeholderPlugs()) counted.files[plug.path] = plug.bytes;
    }

    NpcDecodeRequest request(std::int32_t model, std::vector<NpcPlug> plugs) {
        return {counted.loader(), model, std::move(plugs)};
    }

    testing::CountedFiles counted;
    DecodePool pool{2};
};

TEST_F(NpcDecode, ModelFilesKeepTheSignOfTheirNumber) {
    NpcRenderer::Model bare = startNpcDecode(pool, request(-3, {})).get();
    EXPECT_EQ(counted.reads["live/npc--3.m3chr"], 1);
    EXPECT_EQ(bare.character.parts.size(), 2u);  // the bare body
    EXPECT_FALSE(bare.character.worldMatrices.empty());  // posed
    startNpcDecode(pool, request(0, {})).get();
    EXPECT_EQ(counted.reads["live/npc-0.m3chr"], 1);
    EXPECT_EQ(failureText([&] { startNpcDecode(pool, request(7, {})).get(); }), "Asset unavailable: live/npc-7.m3chr");
}

TEST_F(NpcDecode, EachPlugTagsThePartItAdds) {
    NpcRenderer::Model model =
        startNpcDecode(pool, request(9000, {{"item/npc_sword.m3cplug", 3, 7}, {"item/npc_shield.m3cplug", 4, 4294967295u}}))
            .get();
    ASSERT_EQ(model.character.parts.size(), 4u);
    EXPECT_EQ(model.character.parts[2].itemId, 7);
    EXPECT_EQ(model.character.parts[2].bone, 3);
    EXPECT_EQ(model.character.parts[3].itemId, -1);  // the tag's bit pattern
    EXPECT_EQ(model.character.parts[3].bone, 4);
    EXPECT_EQ(model.character.parts[0].itemId, 0);

    // An empty placeholder adds no part: the sword keeps its own tag.
    model = decodeNpc(request(9000, {{"item/npc_sword.m3cplug", 3, 7}, {"item/untitled.m3cplug", 2, 99}}));
    ASSERT_EQ(model.character.parts.size(), 3u);
    EXPECT_EQ(model.character.parts[2].itemId, 7);

    EXPECT_EQ(failureText([&] { decodeNpc(request(9000, {{"item/npc_sword.m3cplug", 5, 7}})); }),
              "Invalid plug bone");
    EXPECT_EQ(failureText([&] { startNpcDecode(pool, request(9000, {{"item/none.m3cplug", 1, 7}})).get(); }),
              "Asset unavailable: item/none.m3cplug");
}

TEST(NpcDecodeRequest, ModelByAliasAndPlugsByVariant) {
    NpcPlugCatalog catalog;
    catalog.plugs = kPlugs;
    catalog.plugs.push_back({9000, 12, 0, 2, 9, "item/npc_banner.m3cplug"});
    catalog.plugs.push_back({9001, 0, 0, 2, 10, "item/other.m3cplug"});
    const std::map<std::int32_t, std::int32_t> aliases = {{1000012, 9000}, {555, 9000}};
    const auto plugsOf = [&](std::int32_t npc) {
        std::vector<std::uint32_t> tags;
        for (const NpcPlug& plug : npcDecodeRequest({}, npc, catalog, aliases).plugs) tags.push_back(plug.tag);
        return tags;
    };
    EXPECT_EQ(npcDecodeRequest({}, 1000012, catalog, aliases).model, 9000);
    EXPECT_EQ(plugsOf(1000012), (std::vector<std::uint32_t>{7, 4294967295u, 9}));
    EXPECT_EQ(plugsOf(9000), (std::vector<std::uint32_t>{7, 4294967295u}));
    EXPECT_EQ(plugsOf(555), (std::vector<std::uint32_t>{7, 4294967295u}));
    EXPECT_EQ(npcDecodeRequest({}, 42, catalog, aliases).model, 42);
    EXPECT_TRUE(plugsOf(42).empty());
    const NpcPlug first = npcDecodeRequest({}, 9000, catalog, aliases).plugs.at(0);
    EXPECT_EQ(first.path, "item/npc_sword.m3cplug");
    EXPECT_EQ(first.bone, 3);
}

}  // namespace
}  // namespace qv::render

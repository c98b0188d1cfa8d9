#include "render/character/equipment_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "render/formats/character_file.h"
#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/equipment_files.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/objects.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

using qv::testing::DataFiles;

std::string blockMesh() {
    std::vector<qv::testing::MeshVertexSpec> vertices(3);
    vertices[1].position = {1, 0, 0};
    vertices[2].position = {0, 1, 0};
    return qv::testing::writePmesh(qv::testing::progressiveMesh(vertices, {0, 1, 2}, 3).spec);
}

// A two-joint body of race 1, an armour with a variant, a shield plug and
// clan add-on plugs.
DataFiles outfitFiles() {
    DataFiles files;
    qv::testing::putCharacter(
        files, qv::testing::characterOf(
                   "chr/a.m3chr", "chr/a", qv::testing::jointChain(2, {0, 1, 0}),
                   {qv::testing::boxPart("chr/a_body.m3cpart", {0, 0, 0}, {1, 2, 1}, {0, 1}, 2, {1, 2, 3, 255})}, "A"));
    qv::testing::putPart(files,
                         qv::testing::boxPart("item/upper_120.m3cpart", {0, 1, 0}, {1, 2, 1}, {1}, 1, {9, 9, 9, 255}));
    qv::testing::putPart(
        files, qv::testing::boxPart("item/upper_120_5.m3cpart", {0, 1, 0}, {1, 3, 1}, {1}, 1, {8, 8, 8, 255}));
    qv::testing::PlugSpec shield;
    shield.meshPath = "item/block.m3pmesh";
    files["item/shield.m3cplug"] = qv::testing::writePlug(shield);
    files["item/block.m3pmesh"] = blockMesh();
    for (const char* addon :
         {"item/clanaddon_001_1.m3cplug", "item/clanaddon_001_5.m3cplug", "item/clanaddon_012_3.m3cplug"}) {
        files[addon] = qv::testing::writePlug(shield);
    }
    qv::testing::EquipmentFiles equipment;
    equipment.equipment = {{120000, 1, 4, -1, "upper", "item/upper_120.m3cpart"},
                           {310000, 1, 8, 1, "shield", "item/shield.m3cplug"},
                           {120005, 1, 4, -1, "upper", "item/upper_120_5.m3cpart"}};
    equipment.rebirth = {{120005, 12}};
    for (auto& [path, text] : qv::testing::equipmentCatalogFiles(equipment)) files[path] = text;
    return files;
}

::m3::Character body(const DataFiles& files) {
    ::m3::Character character;
    ::m3::readCharacter(character, qv::testing::memoryLoader(files), "chr/a.m3chr");
    return character;
}

EquipmentSlots outfitItems() {
    EquipmentSlots items{};
    items[4] = 120005;
    items[8] = 310000;
    return items;
}

TEST(EquipmentParts, AppendsTheItemsPartsAndPlugsAndPosesTheBody) {
    const DataFiles files = outfitFiles();
    const ::m3::AssetLoader loader = qv::testing::memoryLoader(files);
    ::m3::EquipmentCatalog catalog;
    ASSERT_TRUE(::m3::loadEquipmentCatalog(catalog, loader));
    ::m3::Character character = body(files);
    EXPECT_EQ(applyEquipmentParts(character, loader, 1, outfitItems(), &catalog, {}), 3);
    ASSERT_EQ(character.parts.size(), 4u);
    EXPECT_EQ(character.parts[1].path, "item/upper_120.m3cpart");
    EXPECT_EQ(character.parts[1].itemId, 120005) << "a base row's part carries the worn item";
    EXPECT_EQ(character.parts[1].rebirthLevel, 12);
    EXPECT_FALSE(character.parts[1].weapon);
    EXPECT_EQ(character.parts[2].path, "item/shield.m3cplug");
    EXPECT_EQ(character.parts[2].bone, 1);
    EXPECT_TRUE(character.parts[2].weapon);
    EXPECT_EQ(character.parts[2].rebirthLevel, 0);
    EXPECT_EQ(character.parts[3].path, "item/upper_120_5.m3cpart");
    // Posed at time 0: the plug's triangle sits on joint 1, one unit up.
    ASSERT_EQ(character.parts[2].output.size(), 3u);
    EXPECT_FLOAT_EQ(character.parts[2].output[2].position[1], 2.0f);

    // Without a catalog one is built from the files; through a part loader.
    int loaded = 0;
    const PartLoader counting = [&](const ::m3::Character& rig, ::m3::AssetLoader l, const std::string& path,
                                    std::int32_t joint, bool mirror, float scale) {
        ++loaded;
        PartAppearanceCache cache;
        return loadPart(cache, "k", rig, l, path, joint, mirror, scale);
    };
    ::m3::Character dressed = body(files);
    EXPECT_EQ(applyEquipmentParts(dressed, loader, 1, outfitItems(), nullptr, counting), 3);
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(dressed.parts.size(), 4u);
}

TEST(EquipmentParts, FailuresReachTheCaller) {
    DataFiles files = outfitFiles();
    files["live/equipment.txt"] = "";
    for (int i = 0; i < 65537; ++i) files["live/equipment.txt"] += "1 1 4 -1 upper a\n";
    ::m3::Character character = body(files);
    EXPECT_EQ(qv::testing::failureText([&] {
                  applyEquipmentParts(character, qv::testing::memoryLoader(files), 1, outfitItems(), nullptr, {});
              }),
              "Equipment catalog preparation failed");

    files = outfitFiles();
    files.erase("item/block.m3pmesh");
    ::m3::EquipmentCatalog catalog;
    ASSERT_TRUE(::m3::loadEquipmentCatalog(catalog, qv::testing::memoryLoader(files)));
    EXPECT_EQ(qv::testing::failureText([&] {
                  applyEquipmentParts(character, qv::testing::memoryLoader(files), 1, outfitItems(), &catalog, {});
              }),
              "Asset unavailable: item/block.m3pmesh");

    // A worn NPC model takes only the weapons, as plugs.
    files = outfitFiles();
    ::m3::Character model = body(files);
    ASSERT_TRUE(::m3::loadEquipmentCatalog(catalog, qv::testing::memoryLoader(files)));
    EXPECT_EQ(attachNpcWeapons(model, qv::testing::memoryLoader(files), 5870, 1, outfitItems(), &catalog, {}), 1);
    ASSERT_EQ(model.parts.size(), 2u);
    EXPECT_EQ(model.parts[1].path, "item/shield.m3cplug");
}

TEST(ClanAddon, AddsTheOrnamentOfRaceAndGrade) {
    const DataFiles files = outfitFiles();
    struct Case {
        std::int32_t race, grade, kind;
        const char* added;  // path, or nullptr for none
        std::int32_t itemId;
    };
    const Case cases[] = {
        {1, 1, 0, "item/clanaddon_001_1.m3cplug", 0},
        {1, 9, 2, "item/clanaddon_001_5.m3cplug", -5},  // the switch makes an odd grade 5
        {12, 3, 5, "item/clanaddon_012_3.m3cplug", -5},
        {1, 0, 0, nullptr, 0},
        {1, 6, 6, nullptr, 0},
        {5, 1, 0, nullptr, 0},
        {10, 1, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        ::m3::Character character = body(files);
        EXPECT_EQ(::m3::attachClanAddon(character, qv::testing::memoryLoader(files), c.race, c.grade, c.kind, {}),
                  c.added != nullptr)
            << c.race << " " << c.grade << " " << c.kind;
        ASSERT_EQ(character.parts.size(), c.added ? 2u : 1u);
        if (c.added) {
            EXPECT_EQ(character.parts[1].path, c.added);
            EXPECT_EQ(character.parts[1].itemId, c.itemId);
        }
    }
}

TEST(SpecialBodies, PathsCarryTheirNumbers) {
    EXPECT_EQ(commanderBodyPath(3), "live/commander-race-3.m3chr");
    EXPECT_EQ(npcModelPath(0), "live/npc-0.m3chr");
    EXPECT_EQ(npcModelPath(-12), "live/npc--12.m3chr");
    EXPECT_EQ(npcModelPath(5905), "live/npc-5905.m3chr");
}

// The first use of the process-wide levels fails, the next one reads them,
// and later ones get the same map whatever loader they bring.
bool retriedAfterAFailedFirstRead() {
    const DataFiles good = {{"live/rebirth-items.txt", "120005 12\n"}};
    const std::string first =
        qv::testing::failureText([] { rebirthLevelsFor(qv::testing::memoryLoader(DataFiles{})); });
    const ::m3::RebirthLevels& levels = rebirthLevelsFor(qv::testing::memoryLoader(good));
    const ::m3::RebirthLevels& again = rebirthLevelsFor(qv::testing::memoryLoader(DataFiles{}));
    return first == "Asset unavailable: live/rebirth-items.txt" && levels.count(120005) == 1 &&
           levels.at(120005) == 12 && &again == &levels;
}

// In a fresh process: the levels are process-wide.
TEST(RebirthLevelsDeathTest, AFailedFirstReadIsRetriedByTheNextCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(retriedAfterAFailedFirstRead() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(HideEquipmentSlots, EachSwitchClearsOnlyItsSlot) {
    EquipmentSlots worn{};
    for (std::size_t slot = 0; slot < worn.size(); ++slot) worn[slot] = static_cast<std::uint32_t>(1000 + slot);
    struct Case {
        std::uint32_t flags;
        std::vector<std::size_t> cleared;
    };
    const Case cases[] = {
        {0, {}},           {0x8000, {1}},           {0x2000, {46}},
        {0x4000, {43}},    {0xE000, {1, 43, 46}},   {0xFFFF'FFFFu & ~0xE000u, {}},
    };
    for (const Case& c : cases) {
        const EquipmentSlots shown = hideEquipmentSlots(worn, c.flags);
        for (std::size_t slot = 0; slot < worn.size(); ++slot) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), slot) != c.cleared.end();
            EXPECT_EQ(shown[slot], cleared ? 0u : worn[slot]) << "flags " << std::hex << c.flags << " slot " << slot;
        }
    }
    hideFlags = 0x2000;
    EXPECT_EQ(filterAppearance(worn)[46], 0u);
    EXPECT_EQ(filterAppearance(worn)[1], worn[1]);
    hideFlags = 0;
}

}  // namespace
}  // namespace qv::render

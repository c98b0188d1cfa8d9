#include "render/loading/resource_warning.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace m3 {
namespace {

// What a filter did with a message: forwarded it, or threw it back.
std::string outcome(const ResourceWarning& filter, const std::string& text, std::vector<std::string>& forwarded) {
    try {
        filter(text);
    } catch (const std::runtime_error& e) {
        return std::string("thrown: ") + e.what();
    }
    return forwarded.empty() ? "dropped" : "forwarded: " + forwarded.back();
}

class ResourceWarningTest : public ::testing::Test {
protected:
    ResourceWarning forward = [this](const std::string& text) { forwarded.push_back(text); };
    std::vector<std::string> forwarded;
};

TEST_F(ResourceWarningTest, BossModeToleratesItsTwoMeshes) {
    const auto filter = lumoraWorldResourceWarning(86, forward);
    ASSERT_TRUE(filter);
    const std::string nuk = "Asset unavailable: object/obj_nuk1_070806.m3pmesh";
    EXPECT_EQ(outcome(filter, nuk, forwarded), "forwarded: " + nuk);
    const std::string tree = "Asset bulunamadı: object/obj_tree4_070807_polysurface1.m3pmesh";
    EXPECT_EQ(outcome(filter, tree, forwarded), "forwarded: " + tree);
    const std::string other = "Asset unavailable: object/obj_other.m3pmesh";
    EXPECT_EQ(outcome(filter, other, forwarded), "thrown: " + other);
    // Whole-message comparison: a longer text is not tolerated.
    EXPECT_EQ(outcome(filter, nuk + " ", forwarded), "thrown: " + nuk + " ");
    EXPECT_EQ(forwarded.size(), 2u);
}

TEST_F(ResourceWarningTest, ToleratedMessageWithoutCallbackIsDropped) {
    std::vector<std::string> none;
    const auto filter = lumoraWorldResourceWarning(86, ResourceWarning());
    EXPECT_EQ(outcome(filter, "Asset unavailable: object/obj_nuk1_070806.m3pmesh", none), "dropped");
}

TEST_F(ResourceWarningTest, VezezozZonesTolerateOnlyTheTransgate) {
    for (int zone : {21, 25, 112}) {
        forwarded.clear();
        const auto filter = lumoraWorldResourceWarning(zone, forward);
        ASSERT_TRUE(filter) << zone;
        for (const char* prefix : {"Asset unavailable: ", "Asset bulunamadı: "}) {
            const std::string text = std::string(prefix) + "object/obj_el_transgate03_brok01_body.m3pmesh";
            EXPECT_EQ(text.size(), 64u);
            EXPECT_EQ(outcome(filter, text, forwarded), "forwarded: " + text);
        }
        EXPECT_EQ(outcome(filter, "Asset unavailable: object/obj_nuk1_070806.m3pmesh", forwarded),
                  "thrown: Asset unavailable: object/obj_nuk1_070806.m3pmesh");
    }
}

// Maps whose shipped lists this client does not have tolerate nothing.
TEST_F(ResourceWarningTest, OtherZonesGetNoFilter) {
    for (int zone : {1, 31, 66, 111, 3, 0, -5, 200}) EXPECT_FALSE(lumoraWorldResourceWarning(zone, forward)) << zone;
    for (const char* map : {"dungeon_a", "new_runawar", "worldwar", "vezezoz"})
        EXPECT_EQ(knownMissingWorldObjects(map), nullptr) << map;
}

}  // namespace
}  // namespace m3

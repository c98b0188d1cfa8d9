#include "render/formats/clan_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "testing/gamedata/zone_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::FlagEntrySpec;
using qv::testing::FlagListSpec;

constexpr std::int32_t kFlagZone = 21;  // map "vezezoz"

struct Loaded {
    ClanFlags flags;
    int reads = 0;
};

Loaded loadList(const std::optional<std::string>& file, std::int32_t zone = kFlagZone) {
    Loaded loaded;
    loaded.flags.failure = "stale";
    loaded.flags.anchors[3].valid = true;
    loadClanFlags(
        loaded.flags,
        [&](const std::string& path) -> std::vector<std::uint8_t> {
            ++loaded.reads;
            if (!file || path != kClanFlagList) throw std::runtime_error("Asset unavailable: " + path);
            return {file->begin(), file->end()};
        },
        zone);
    return loaded;
}

Loaded loadList(const FlagListSpec& spec) { return loadList(qv::testing::writeFlagList(spec)); }

FlagListSpec tenAnchors() {
    FlagListSpec spec;
    spec.entries = qv::testing::clanFlagAnchors({100, 5, 200});
    return spec;
}

int validAnchors(const ClanFlags& flags) {
    int valid = 0;
    for (const ClanFlagAnchor& anchor : flags.anchors) valid += anchor.valid ? 1 : 0;
    return valid;
}

TEST(ClanFlags, TenAnchorsAmongOtherEntries) {
    FlagListSpec spec;
    std::vector<FlagEntrySpec> anchors = qv::testing::clanFlagAnchors({100, 5, 200});
    anchors[6].name = "07";
    anchors[2].rotation = {0, 0, 0, 0};
    anchors[4].scale = {0.11f, 9.99f, 100.0f};
    anchors[8].rotation = {0, 2, 0, 2};
    // 246 entries that are not anchors, mixed in.
    for (int i = 0; i < 246; ++i) {
        FlagEntrySpec other;
        const char* names[] = {"0", "11", "a", "1a", "", "00", "5"};
        other.name = i == 7 ? std::string(80, '9') : names[i % 7];
        if (other.name == "5") other.extra = "xyz";  // a number with extra bytes is no anchor
        other.scale = {0, 0, 0};                     // never checked
        spec.entries.push_back(other);
        if (i % 25 == 0 && !anchors.empty()) {
            spec.entries.push_back(anchors.back());
            anchors.pop_back();
        }
    }
    ASSERT_EQ(spec.entries.size(), 256u);
    const Loaded loaded = loadList(spec);
    ASSERT_EQ(loaded.flags.failure, "");
    EXPECT_TRUE(loaded.flags.enabled);
    EXPECT_EQ(validAnchors(loaded.flags), 10);
    const ClanFlagAnchor& seventh = loaded.flags.anchors[6];
    EXPECT_EQ(seventh.position[0], 100.0f + 120.0f);
    EXPECT_EQ(seventh.matrix[12], 220.0f);  // column-major: the position in the last column
    EXPECT_EQ(seventh.matrix[14], 200.0f);
    EXPECT_EQ(loaded.flags.anchors[4].scale[2], 100.0f);
    // A zero rotation is no rotation: a pure translation.
    const ClanFlagAnchor& third = loaded.flags.anchors[2];
    EXPECT_EQ(third.rotation, (std::array<float, 4>{0, 0, 0, 1}));
    const Matrix4 translation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 140, 5, 200, 1};
    EXPECT_EQ(third.matrix, translation);
    // Stored normalised; a quarter turn about y turns x into z.
    const ClanFlagAnchor& ninth = loaded.flags.anchors[8];
    EXPECT_FLOAT_EQ(ninth.rotation[1], std::sqrt(0.5f));
    EXPECT_NEAR(ninth.matrix[0], 0.0f, 1e-6f);
    EXPECT_NEAR(ninth.matrix[8], 1.0f, 1e-6f);  // column 2, row 0
    qv::testing::writeSeed("asset_objects", "flag-list", "\x03" + qv::testing::writeFlagList(spec));
}

TEST(ClanFlags, AnyFaultLeavesNoAnchorAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(FlagListSpec&)> damage;
        std::string failure;
    };
    const std::string file = kClanFlagList;
    const Case cases[] = {
        {"version 2", [](FlagListSpec& s) { s.version = 2; }, "Flag list version"},
        {"257 entries", [](FlagListSpec& s) { s.entryCount = 257; }, file + ": invalid count at 4: 257 (max 256)"},
        {"anchor 3 twice", [](FlagListSpec& s) { s.entries.push_back(s.entries[2]); }, "Duplicate clan flag anchor"},
        {"scale x 0.1", [](FlagListSpec& s) { s.entries[0].scale[0] = 0.1f; }, "Clan flag anchor transform"},
        {"scale y 10", [](FlagListSpec& s) { s.entries[9].scale[1] = 10.0f; }, "Clan flag anchor transform"},
        {"scale x NaN", [](FlagListSpec& s) { s.entries[1].scale[0] = std::nanf(""); }, file + ": nonfinite float"},
        {"nine anchors", [](FlagListSpec& s) { s.entries.pop_back(); }, "Incomplete clan flag anchors"},
        {"anchor 5 with extra bytes", [](FlagListSpec& s) { s.entries[4].extra = "abc"; },
         "Incomplete clan flag anchors"},
        {"extra length 261", [](FlagListSpec& s) { s.entries[0].extraLength = 261; },
         file + ": invalid count at 144: 261 (max 260)"},
        {"extra length past the end", [](FlagListSpec& s) { s.entries[9].extraLength = 200; },
         file + ": truncated at " + std::to_string(8 + 9 * 144 + 140)},
        {"a byte after the last entry", [](FlagListSpec& s) { s.tail = "x"; }, file + ": unexpected trailing bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlagListSpec spec = tenAnchors();
        c.damage(spec);
        const Loaded loaded = loadList(spec);
        EXPECT_EQ(loaded.flags.failure, c.failure);
        EXPECT_FALSE(loaded.flags.enabled);
        EXPECT_EQ(validAnchors(loaded.flags), 0);
        EXPECT_EQ(loaded.flags.anchors[0].matrix, qv::render::kIdentity4);
    }
    const Loaded missing = loadList(std::nullopt);
    EXPECT_EQ(missing.flags.failure, "Asset unavailable: zones/vezezoz.flag");
    EXPECT_FALSE(missing.flags.enabled);
}

TEST(ClanFlags, OnlyTheVezezozMapHasThem) {
    const std::string list = qv::testing::writeFlagList(tenAnchors());
    const Loaded elsewhere = loadList(list, 1);
    EXPECT_EQ(elsewhere.reads, 0);
    EXPECT_FALSE(elsewhere.flags.enabled);
    EXPECT_EQ(elsewhere.flags.failure, "");
    EXPECT_EQ(validAnchors(elsewhere.flags), 0);
    const Loaded zone112 = loadList(list, 112);
    EXPECT_EQ(zone112.reads, 1);
    EXPECT_TRUE(zone112.flags.enabled);
    EXPECT_EQ(qv::testing::failureText([&] { loadList(list, 999); }), "Unsupported Lumora zone: 999");
}

}  // namespace
}  // namespace m3

#include "render/formats/format_settings.h"

#include <gtest/gtest.h>

#include "core/crypto/fnv1a.h"
#include "testing/gamedata/characters.h"

namespace m3 {
namespace {

TEST(FormatSettings, MaskedCountsBelow65536CarryTheTag) {
    const FormatSettings settings;
    EXPECT_EQ(settings.countMask >> 16, settings.countTag);
    for (std::uint32_t count : {0u, 7u, 20000u, 65535u}) {
        EXPECT_EQ((count ^ settings.countMask) >> 16, settings.countTag) << count;
        EXPECT_EQ(settings.decodeCount(count ^ settings.countMask), count);
        EXPECT_EQ(settings.decodeCount(count), count);  // plain values are taken as stored
    }
    EXPECT_EQ(settings.decodeCount(0xffffffffu), 0xffffffffu);
    EXPECT_FALSE(settings.textureKey);
    EXPECT_FALSE(settings.tileLayerKey);
}

// The audited placeholders are the plugs the data generator writes: same
// paths, sizes and digests.
TEST(FormatSettings, PlaceholderDigestsAreThoseOfTheGeneratedPlugs) {
    const FormatSettings settings;
    const auto plugs = qv::testing::placeholderPlugs();
    ASSERT_EQ(plugs.size(), settings.placeholders.size());
    for (std::size_t i = 0; i < plugs.size(); ++i) {
        const auto& audited = settings.placeholders[i];
        const auto& bytes = plugs[i].bytes;
        EXPECT_EQ(plugs[i].path, audited.path);
        EXPECT_EQ(bytes.size(), audited.size) << audited.path;
        EXPECT_EQ(qv::core::fnv1a64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  audited.digest)
            << audited.path;
    }
}

TEST(FormatSettings, ReplacementLeavesEarlierSnapshotsAlone) {
    const auto before = formatSettings();
    FormatSettings replacement;
    replacement.countTag = 0x1234;
    replacement.countMask = 0x1234abcdu;
    installFormatSettings(replacement);
    EXPECT_EQ(formatSettings()->countMask, 0x1234abcdu);
    EXPECT_EQ(before->countMask, FormatSettings{}.countMask);
    installFormatSettings(*before);
    EXPECT_EQ(formatSettings()->countMask, FormatSettings{}.countMask);
}

}  // namespace
}  // namespace m3

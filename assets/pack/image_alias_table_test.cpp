#include "assets/pack/image_alias_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "assets/pack/pack_archive.h"
#include "core/crypto/sha256.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

// The stored names the image_alias fuzz target uses too.
std::string storedName(int i) { return sha256Hex("image-" + std::to_string(i)); }
std::string aliasName(int i) { return sha256Hex("alias-" + std::to_string(i)); }

std::string table(const std::vector<std::pair<std::string, std::string>>& records, std::uint32_t count) {
    std::string bytes = "QVIMG001";
    for (int i = 0; i < 4; ++i) bytes.push_back(char(count >> (8 * i)));
    for (const auto& [alias, target] : records) bytes += alias + target;
    return bytes;
}

std::string table(const std::vector<std::pair<std::string, std::string>>& records) {
    return table(records, std::uint32_t(records.size()));
}

class ImageAliasTableTest : public ::testing::Test {
protected:
    ImageAliasTableTest() {
        for (int i = 0; i < 4; ++i) stored[storedName(i)] = PackEntryRef{nullptr, &entries[i]};
    }
    std::string error(const std::string& bytes) {
        try {
            readImageAliasTable(bytes, stored);
            return "";
        } catch (const AssetError& e) {
            return e.what();
        }
    }
    PackEntry entries[4];
    PackEntryMap stored;
};

TEST_F(ImageAliasTableTest, AliasesResolveToTheirTargetsEntry) {
    const std::string bytes = table({{aliasName(0), storedName(2)}, {aliasName(1), storedName(2)}, {aliasName(2), storedName(0)}});
    const PackEntryMap aliases = readImageAliasTable(bytes, stored);
    ASSERT_EQ(aliases.size(), 3u);
    EXPECT_EQ(aliases.at(aliasName(0)).entry, &entries[2]);
    EXPECT_EQ(aliases.at(aliasName(1)).entry, &entries[2]);
    EXPECT_EQ(aliases.at(aliasName(2)).entry, &entries[0]);
    qv::testing::writeSeed("image_alias", "three", bytes);

    EXPECT_TRUE(readImageAliasTable(table({}), stored).empty());
    qv::testing::writeSeed("image_alias", "empty", table({}));
}

TEST_F(ImageAliasTableTest, MalformedTablesAreRefusedWhole) {
    std::string upper = aliasName(0);
    upper[3] = 'A';
    std::string nonHex = storedName(1);
    nonHex[63] = 'g';
    const std::string good = table({{aliasName(0), storedName(1)}});
    const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
        {"shorter than the header", "QVIMG00", "Image alias header"},
        {"wrong magic", "QVIMG002" + std::string(4, '\0'), "Image alias header"},
        {"count above 65536", table({}, 65537), "Image alias bounds"},
        {"count without records", table({}, 1), "Image alias bounds"},
        {"one byte short", good.substr(0, good.size() - 1), "Image alias bounds"},
        {"one byte extra", good + "0", "Image alias bounds"},
        {"alias equals target", table({{storedName(1), storedName(1)}}), "Image alias identity"},
        {"upper-case alias", table({{upper, storedName(1)}}), "Image alias identity"},
        {"non-hex target", table({{aliasName(0), nonHex}}), "Image alias identity"},
        {"missing target", table({{aliasName(0), aliasName(3)}}), "Image alias target or duplicate"},
        {"duplicate alias", table({{aliasName(0), storedName(1)}, {aliasName(0), storedName(2)}}),
         "Image alias target or duplicate"},
        // A stored name used as an alias is also a target of another record.
        {"chain, alias first", table({{storedName(0), storedName(1)}, {aliasName(1), storedName(0)}}),
         "Image alias chain"},
        {"chain, target first", table({{aliasName(1), storedName(0)}, {storedName(0), storedName(1)}}),
         "Image alias chain"},
    };
    for (const auto& [name, bytes, expected] : cases) {
        EXPECT_EQ(error(bytes), expected) << name;
        qv::testing::writeSeed("image_alias", name, bytes);
    }
}

TEST_F(ImageAliasTableTest, LargestTableIsAccepted) {
    std::vector<std::pair<std::string, std::string>> records;
    for (int i = 0; i < 65536; ++i) records.emplace_back(sha256Hex("many-" + std::to_string(i)), storedName(i % 4));
    EXPECT_EQ(readImageAliasTable(table(records), stored).size(), 65536u);
}

}  // namespace
}  // namespace qv::core

#include "assets/items/compact_item_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using qv::testing::CompactItemTableWriter;
using Values = CompactItemTableWriter::Values;

constexpr std::size_t kDescriptor = 24;  // column c's descriptor is at 24 + 9c

Values countingValues(std::int64_t start) {
    Values values{};
    for (int c = 0; c < 50; ++c) values[c] = start + c;
    return values;
}

// Read through a real directory source, as the catalog does.
CompactItemTable load(const std::string& bytes) {
    // Every table a test loads also starts the item-table fuzzer.
    qv::testing::writeSeed("item_tables", "compact-" + std::to_string(std::hash<std::string>{}(bytes)),
                           std::string(1, '\x00') + bytes);
    qv::testing::TempDir dir;
    dir.write("live/lumora-items.bin", bytes);
    pcshell::LayeredAssets source({dir.path().string()});
    return CompactItemTable(source.read("live/lumora-items.bin"));
}

std::string loadError(const std::string& bytes) {
    try {
        load(bytes);
    } catch (const AssetError& e) {
        return e.what();
    }
    return "loaded";
}

CompactItemTableWriter smallestTable() {
    CompactItemTableWriter writer;
    for (auto& column : writer.columns) column.width = 1;
    const std::uint32_t empty = writer.addText("");
    writer.addId(1, writer.addRowWithTextOffsets(Values{}, empty, empty));
    return writer;
}

TEST(CompactItemTableTest, TheSmallestTableLoads) {
    const CompactItemTable table = load(smallestTable().bytes());
    EXPECT_EQ(table.idCount(), 1u);
    EXPECT_EQ(table.rowWidth(), 52u);
    EXPECT_EQ(table.stringPoolSize(), 4u);
    ItemRow row;
    ASSERT_TRUE(table.find(1, row));
    EXPECT_EQ(row.id, 1u);
    EXPECT_EQ(row.name, "");
    EXPECT_EQ(row.detailText, "");
}

TEST(CompactItemTableTest, FillsEveryColumnOfARow) {
    CompactItemTableWriter writer;
    for (int c = 0; c < 50; ++c) writer.columns[c].base = -1000;
    writer.columns[7] = {-1000, 2};
    writer.columns[12] = {5, 1};
    writer.addItem(10, countingValues(100), "Short Sword (+7)", "Sharp");
    Values negative = countingValues(-50);
    negative[12] = 5;
    writer.addItem(11, negative, "Staff", "");
    const CompactItemTable table = load(writer.bytes());

    ItemRow row;
    ASSERT_TRUE(table.find(10, row));
    EXPECT_EQ(row.icon, 100);
    EXPECT_EQ(row.amountKind, 101);
    EXPECT_EQ(row.column2, 102);
    EXPECT_EQ(row.potionSkillId, 103);
    EXPECT_EQ(row.columns4to9, (std::array<std::int32_t, 6>{104, 105, 106, 107, 108, 109}));
    EXPECT_EQ(row.detailValues[0], 110);
    EXPECT_EQ(row.detailValues[39], 149);
    EXPECT_EQ(row.name, "Short Sword (+7)");
    EXPECT_EQ(row.detailText, "Sharp");

    ASSERT_TRUE(table.find(11, row));
    EXPECT_EQ(row.icon, -50);
    EXPECT_EQ(row.columns4to9[3], -43) << "a negative base lowers the column's values";
    EXPECT_EQ(row.name, "Staff");
    EXPECT_EQ(table.value(1, 7), -43);
    EXPECT_EQ(table.allIds(), (std::vector<std::uint64_t>{10, 11}));
}

TEST(CompactItemTableTest, OnlyListedIdsAreFound) {
    CompactItemTableWriter writer;
    const std::uint32_t shared = writer.addRow(countingValues(1), "Shared", "");
    writer.addId(5, shared);
    writer.addId(4294967295U, shared);
    const CompactItemTable table = load(writer.bytes());
    ItemRow row;
    EXPECT_TRUE(table.find(5, row));
    EXPECT_TRUE(table.find(4294967295U, row));
    EXPECT_EQ(row.name, "Shared");
    for (std::uint64_t id : {std::uint64_t{0}, std::uint64_t{4}, std::uint64_t{6}, std::uint64_t{4294967296ULL},
                             std::uint64_t{4294967296ULL + 5}}) {
        EXPECT_FALSE(table.find(id, row)) << id;
    }
}

TEST(CompactItemTableTest, FindsEveryIdOfAnUnevenIndex) {
    CompactItemTableWriter writer;
    for (auto& column : writer.columns) column.width = 1;
    const std::uint32_t empty = writer.addText("");
    const std::uint32_t row = writer.addRowWithTextOffsets(Values{}, empty, empty);
    std::vector<std::uint32_t> ids;
    std::uint32_t id = 3;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        ids.push_back(id);
        writer.addId(id, row);
        id += i % 97 == 0 ? 1000003 : 1 + (i * 7919) % 13;  // runs of close ids and wide gaps
    }
    const CompactItemTable table = load(writer.bytes());
    ItemRow found;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(table.find(ids[i], found)) << ids[i];
        const bool nextListed = i + 1 < ids.size() && ids[i + 1] == ids[i] + 1;
        EXPECT_EQ(table.find(ids[i] + 1, found), nextListed) << ids[i] + 1;
    }
    EXPECT_FALSE(table.find(2, found));
    EXPECT_FALSE(table.find(ids.back() + 1000, found));
}

// Neighbouring columns of one width are decoded together; every mix of
// widths and bases must give what value() gives cell by cell.
TEST(CompactItemTableTest, RowsOfMixedWidthsDecodeAsEachCellDoes) {
    CompactItemTableWriter writer;
    const std::uint8_t widths[] = {4, 1, 1, 2, 4, 4, 1, 2, 2, 2, 1};
    for (int c = 0; c < 50; ++c) {
        writer.columns[c].width = widths[(c * 7 + c / 5) % 11];
        writer.columns[c].base = c % 3 == 0 ? -70000 + c : (c % 3 == 1 ? c * 1000 : 0);
    }
    for (std::uint32_t item = 0; item < 3; ++item) {
        Values values{};
        for (int c = 0; c < 50; ++c) {
            const std::int64_t room = std::int64_t{std::numeric_limits<std::int32_t>::max()} - writer.columns[c].base;
            const std::int64_t widest = std::min((std::int64_t{1} << (8 * writer.columns[c].width)) - 1, room);
            values[c] = writer.columns[c].base + (item == 0 ? 0 : (item == 1 ? widest : (c * 37) % (widest + 1)));
        }
        writer.addItem(100 + item, values, "Item " + std::to_string(item), "Detail");
    }
    const CompactItemTable table = load(writer.bytes());
    for (std::uint32_t item = 0; item < 3; ++item) {
        ItemRow row;
        ASSERT_TRUE(table.find(100 + item, row));
        std::vector<std::int64_t> decoded{row.icon, row.amountKind, row.column2, row.potionSkillId};
        decoded.insert(decoded.end(), row.columns4to9.begin(), row.columns4to9.end());
        decoded.insert(decoded.end(), row.detailValues.begin(), row.detailValues.end());
        for (int c = 0; c < 50; ++c) EXPECT_EQ(decoded[c], table.value(item, c)) << "item " << item << " column " << c;
        EXPECT_EQ(row.name, "Item " + std::to_string(item));
    }
}

// A narrow column overflows only when its base leaves less room than its
// widest stored value; the check must look at the stored value itself.
TEST(CompactItemTableTest, NarrowColumnsNearTheLimitOverflowOnlyPastIt) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (std::uint8_t width : {1, 2, 4}) {
        for (std::int64_t past : {0, 1}) {
            CompactItemTableWriter writer;
            writer.columns[20].width = width;
            writer.columns[20].base = static_cast<std::int32_t>(kMax - 100);
            Values values{};
            values[20] = kMax - 100;
            writer.addItem(1, values, "", "");
            values[20] = kMax + past;
            writer.addItem(2, values, "", "");
            const std::string bytes = writer.bytes();
            if (past == 0) {
                EXPECT_EQ(load(bytes).value(1, 20), kMax) << int{width};
            } else {
                EXPECT_EQ(loadError(bytes), "Lumora compact integer overflow") << int{width};
            }
        }
    }
}

TEST(CompactItemTableTest, TextsUpToTheLimitLoad) {
    CompactItemTableWriter writer;
    writer.addItem(1, Values{}, std::string(65536, 'x'), "ok");
    const CompactItemTable table = load(writer.bytes());
    ItemRow row;
    ASSERT_TRUE(table.find(1, row));
    EXPECT_EQ(row.name.size(), 65536u);

    CompactItemTableWriter tooLong;
    tooLong.addItem(1, Values{}, std::string(65537, 'x'), "");
    EXPECT_EQ(loadError(tooLong.bytes()), "Lumora compact string length");
}

TEST(CompactItemTableTest, AccessorsRepeatTheBoundsChecks) {
    CompactItemTableWriter writer;
    writer.addItem(1, Values{}, "abc", "");
    const CompactItemTable table = load(writer.bytes());
    EXPECT_EQ(table.text(0), "abc");
    const auto errorOf = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const AssetError& e) {
            return e.what();
        }
        return "no error";
    };
    const std::uint64_t size = writer.bytes().size();
    EXPECT_EQ(errorOf([&] { table.text(8); }), "Lumora compact string bounds");
    EXPECT_EQ(errorOf([&] { table.text(2); }), "Lumora compact string length");
    EXPECT_EQ(errorOf([&] { table.u32At(size - 3); }), "Lumora compact item bounds");
    EXPECT_EQ(errorOf([&] { table.u32At(std::numeric_limits<std::uint64_t>::max() - 1); }),
              "Lumora compact item bounds");
    EXPECT_EQ(errorOf([&] { table.value(1, 0); }), "Lumora compact item bounds");
    EXPECT_EQ(errorOf([&] { table.value(0, 52); }), "Lumora compact item bounds");
    EXPECT_EQ(table.u32At(size - 4), 0u);
}

struct BrokenTable {
    const char* name;
    std::function<std::string()> bytes;
    const char* message;
};

std::string patched(CompactItemTableWriter writer, const std::function<void(std::string&)>& patch) {
    std::string bytes = writer.bytes();
    patch(bytes);
    return bytes;
}

CompactItemTableWriter twoItems() {
    CompactItemTableWriter writer;
    writer.addItem(10, countingValues(0), "A", "a");
    writer.addItem(20, countingValues(0), "B", "b");
    return writer;
}

const BrokenTable kBrokenTables[] = {
    {"TooShort", [] { return smallestTable().bytes().substr(0, 491); }, "Lumora compact item format"},
    {"WrongMagic", [] { return patched(smallestTable(), [](std::string& b) { b[7] = '1'; }); },
     "Lumora compact item format"},
    {"NoIds", [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 8, 0); }); },
     "Lumora compact item counts"},
    {"TooManyIds",
     [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 8, 1000001); }); },
     "Lumora compact item counts"},
    {"NoRows", [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 12, 0); }); },
     "Lumora compact item counts"},
    {"MoreRowsThanIds",
     [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 12, 2); }); },
     "Lumora compact item counts"},
    {"RowWidth51", [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 16, 51); }); },
     "Lumora compact item counts"},
    {"RowWidth209",
     [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 16, 209); }); },
     "Lumora compact item counts"},
    {"Width3", [] { return patched(smallestTable(), [](std::string& b) { b[kDescriptor + 9 * 3 + 8] = 3; }); },
     "Lumora compact column layout"},
    {"Width0", [] { return patched(smallestTable(), [](std::string& b) { b[kDescriptor + 9 * 51 + 8] = 0; }); },
     "Lumora compact column layout"},
    {"OffsetGap",
     [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, kDescriptor + 9 * 5 + 4, 6); }); },
     "Lumora compact column layout"},
    {"WidthsDisagreeWithRowWidth",
     [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 16, 53); }); },
     "Lumora compact row width"},
    {"TrailingByte", [] { return smallestTable().bytes() + '\0'; }, "Lumora compact item framing"},
    {"MissingByte", [] { return twoItems().bytes().substr(0, twoItems().bytes().size() - 1); },
     "Lumora compact item framing"},
    {"PoolSizeTooLarge",
     [] { return patched(smallestTable(), [](std::string& b) { qv::testing::putU32LE(b, 20, 0xFFFFFFFF); }); },
     "Lumora compact item framing"},
    {"RepeatedId",
     [] {
         CompactItemTableWriter w = smallestTable();
         w.addId(1, 0);
         return w.bytes();
     },
     "Lumora compact item identity"},
    {"DescendingIds",
     [] {
         CompactItemTableWriter w;
         w.addItem(20, Values{}, "", "");
         w.addItem(10, Values{}, "", "");
         return w.bytes();
     },
     "Lumora compact item identity"},
    {"IdZero",
     [] {
         CompactItemTableWriter w;
         w.addItem(0, Values{}, "", "");
         return w.bytes();
     },
     "Lumora compact item identity"},
    {"RowOutOfRange",
     [] {
         CompactItemTableWriter w = smallestTable();
         w.addId(2, 1);
         return w.bytes();
     },
     "Lumora compact item identity"},
    {"ValueAboveInt32",
     [] {
         CompactItemTableWriter w;
         w.columns[30].base = std::numeric_limits<std::int32_t>::max();
         Values v{};
         v[30] = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
         w.addItem(1, v, "", "");
         return w.bytes();
     },
     "Lumora compact integer overflow"},
    {"StoredValueAboveInt32",
     [] {
         CompactItemTableWriter w = twoItems();
         return patched(w, [&](std::string& b) { qv::testing::putU32LE(b, w.cellOffset(1, 49), 0x80000000U); });
     },
     "Lumora compact integer overflow"},
    {"TextOffsetAboveInt32",
     [] {
         CompactItemTableWriter w;
         w.columns[51].base = std::numeric_limits<std::int32_t>::max();
         w.addRowWithTextOffsets(Values{}, 0, std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1);
         w.addText("");
         w.addId(1, 0);
         return w.bytes();
     },
     "Lumora compact integer overflow"},
    {"TextPastPool",
     [] {
         CompactItemTableWriter w = twoItems();
         return patched(w, [&](std::string& b) { qv::testing::putU32LE(b, w.cellOffset(1, 51), 17); });
     },
     "Lumora compact string bounds"},
    {"TextBeforePool",
     [] {
         CompactItemTableWriter w;
         w.columns[50].base = -8;
         w.addText("");
         w.addRowWithTextOffsets(Values{}, -4, 0);
         w.addId(1, 0);
         return w.bytes();
     },
     "Lumora compact string bounds"},
    {"TextLengthPastPool",
     [] {
         CompactItemTableWriter w = twoItems();
         return patched(w, [&](std::string& b) { qv::testing::putU32LE(b, b.size() - 5, 2); });
     },
     "Lumora compact string length"},
};

class CompactItemTableErrorTest : public ::testing::TestWithParam<BrokenTable> {};

TEST_P(CompactItemTableErrorTest, FailsWithItsText) {
    EXPECT_EQ(loadError(GetParam().bytes()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompactItemTableErrorTest, ::testing::ValuesIn(kBrokenTables),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qv::core

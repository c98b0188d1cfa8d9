#include "render/formats/opd_header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/objects.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::ByteWriter;
using qv::testing::failureText;
using qv::testing::OpdCellSpec;
using qv::testing::OpdHeaderSpec;
using qv::testing::toVector;

constexpr const char* kName = "zones/vezezoz.opd";
// Written after every header, so a test sees where the reader stopped.
constexpr std::string_view kShapeTable = "SHAPES";

struct HeaderRead {
    std::vector<V3> corners;
    std::uint64_t end = 0;  // where the reader stopped, relative to the shape table
    std::string failure;
};

HeaderRead readHeader(const std::string& header) {
    ByteReader reader(toVector(header + std::string(kShapeTable)), kName);
    HeaderRead read;
    read.failure = failureText([&] { readOpdHeader(reader, read.corners); });
    read.end = reader.position() - header.size();
    return read;
}

HeaderRead readHeader(const OpdHeaderSpec& spec) { return readHeader(qv::testing::writeOpdHeader(spec)); }

// The two layouts the lead word can start, told apart by the word after it.
TEST(OpdHeader, LeadWordLayouts) {
    struct Case {
        const char* name;
        std::function<std::string()> prefix;  // the bytes before the width
        const char* failure;
    };
    const Case cases[] = {
        {"lead 1 then 3: version 1 and a 3-byte name",
         [] { return ByteWriter().u32(1).u32(3).append("abc").take(); }, "(no failure)"},
        {"lead 0 then 0: an empty name, then version 0",
         [] { return ByteWriter().u32(0).u32(0).take(); }, "(no failure)"},
        {"lead 2 then 600: a 2-byte name, then the version",
         [] { return ByteWriter().u32(2).append("\x58\x02").u32(0).take(); }, "(no failure)"},
        {"a 4-byte name, then version 3",
         [] { return ByteWriter().u32(4).append("name").u32(3).take(); }, "Unsupported OPD header version"},
        {"plain version above 2 read unsigned",
         [] { return ByteWriter().u32(0).u32(0xffffffffu).take(); }, "Unsupported OPD header version"},
        {"lead word above 512",
         [] { return ByteWriter().u32(513).take(); }, "zones/vezezoz.opd: invalid count at 0: 513 (max 512)"},
        {"versioned name past the end",
         [] { return ByteWriter().u32(2).u32(511).take(); }, "zones/vezezoz.opd: truncated at 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter rest;
        rest.f32(16).f32(16).count(0).u32(0);
        const HeaderRead read = readHeader(c.prefix() + rest.bytes());
        EXPECT_EQ(read.failure, c.failure);
        if (read.failure == "(no failure)") {
            EXPECT_EQ(read.end, 0u);
        }
    }
    // The writer's two layouts read back.
    OpdHeaderSpec plain;
    plain.layout = OpdHeaderSpec::Layout::Plain;
    plain.version = 2;
    plain.name = "vezezoz-objects";
    EXPECT_EQ(readHeader(plain).failure, "(no failure)");
    EXPECT_EQ(readHeader(plain).end, 0u);
    qv::testing::writeSeed("asset_objects", "plain-header", "\x01" + qv::testing::writeOpdHeader(plain));
}

TEST(OpdHeader, DimensionsAreWholeCellsUpTo4096) {
    struct Case {
        float width;
        float length;
        const char* failure;
    };
    const Case cases[] = {
        {4096, 16, "(no failure)"},
        {16, 4096, "(no failure)"},
        // 4000 is 250 cells of 16: a whole multiple within the bound.
        {4000, 16, "(no failure)"},
        {4008, 16, "Invalid OPD dimensions"},
        {16, 4008, "Invalid OPD dimensions"},
        {0, 16, "Invalid OPD dimensions"},
        {-16, 16, "Invalid OPD dimensions"},
        {4112, 16, "Invalid OPD dimensions"},
        {16.5f, 16, "Invalid OPD dimensions"},
        {std::numeric_limits<float>::infinity(), 16, "zones/vezezoz.opd: nonfinite float"},
        {16, std::nanf(""), "zones/vezezoz.opd: nonfinite float"},
    };
    for (const Case& c : cases) {
        OpdHeaderSpec spec;
        spec.width = c.width;
        spec.length = c.length;
        // The writer sizes its cell table from the dimensions; a refused one
        // needs none.
        const bool valid = std::string(c.failure) == "(no failure)";
        ByteWriter bytes;
        bytes.u32(1).string("z").f32(c.width).f32(c.length).count(0);
        const HeaderRead read = valid ? readHeader(spec) : readHeader(bytes.take());
        EXPECT_EQ(read.failure, c.failure) << c.width << " x " << c.length;
    }
    // 4096 x 16: one row of 256 empty cells, 4 bytes each.
    OpdHeaderSpec wide;
    wide.width = 4096;
    wide.length = 16;
    OpdHeaderSpec single;
    single.width = 16;
    single.length = 16;
    EXPECT_EQ(qv::testing::writeOpdHeader(wide).size(), qv::testing::writeOpdHeader(single).size() + 255 * 4);
    EXPECT_EQ(readHeader(wide).end, 0u);
}

TEST(OpdHeader, CollisionCornersAndCells) {
    OpdHeaderSpec spec;
    spec.width = 32;
    spec.length = 48;  // 3 rows of 2 cells
    spec.corners = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {-1, -2, -3}, {9, 9, 9}, {1e30f, 0, -1e30f}};
    OpdCellSpec filled;
    filled.shapeWord = 5;
    filled.shapeIndexCount = 3;
    filled.polygonCounts[0] = 2;
    filled.polygonCounts[15] = 1;
    spec.cells[1] = filled;
    spec.cells[4] = OpdCellSpec{100000, 20000, {}};
    std::vector<V3> corners = {{7, 7, 7}};  // appended to, never cleared
    ByteReader reader(toVector(qv::testing::writeOpdHeader(spec)), kName);
    readOpdHeader(reader, corners);
    reader.expectEnd();
    ASSERT_EQ(corners.size(), 7u);
    EXPECT_EQ(corners[0].x, 7.0f);
    EXPECT_EQ(corners[1].z, 2.0f);
    EXPECT_EQ(corners[4].y, -2.0f);
    EXPECT_EQ(corners[6].z, -1e30f);
    qv::testing::writeSeed("asset_objects", "header-cells", "\x01" + qv::testing::writeOpdHeader(spec));

    // No triangles: still the whole cell table.
    spec.corners.clear();
    const HeaderRead none = readHeader(spec);
    EXPECT_EQ(none.failure, "(no failure)");
    EXPECT_TRUE(none.corners.empty());
    EXPECT_EQ(none.end, 0u);
}

// An empty cell is its word; a cell with shape word 5, no indices and
// sixteen empty sub-cells is 72 bytes.
TEST(OpdHeader, CellSizes) {
    OpdHeaderSpec spec;
    spec.width = 16;
    spec.length = 16;
    const std::size_t bare = qv::testing::writeOpdHeader(spec).size();
    spec.cells[0] = OpdCellSpec{5, 0, {}};
    EXPECT_EQ(qv::testing::writeOpdHeader(spec).size(), bare + 68);
    EXPECT_EQ(readHeader(spec).end, 0u);
}

TEST(OpdHeader, CellBoundsAndTruncation) {
    OpdHeaderSpec spec;
    spec.width = 16;
    spec.length = 16;
    const std::size_t cellAt = qv::testing::writeOpdHeader(spec).size() - 4;
    const std::string prefix = qv::testing::writeOpdHeader(spec).substr(0, cellAt);
    struct Case {
        OpdCellSpec cell;
        std::string failure;
    };
    const std::string at = "zones/vezezoz.opd: invalid count at ";
    OpdCellSpec polygons{1, 0, {}};
    polygons.polygonCounts[2] = 0xffffffffu;
    const Case cases[] = {
        {{100001, 0, {}}, at + std::to_string(cellAt) + ": 100001 (max 100000)"},
        {{0xffffffffu, 0, {}}, at + std::to_string(cellAt) + ": -1 (max 100000)"},
        {{1, 20001, {}}, at + std::to_string(cellAt + 4) + ": 20001 (max 20000)"},
        {polygons, at + std::to_string(cellAt + 16) + ": -1 (max 1000000)"},
    };
    for (const Case& c : cases) {
        ByteWriter bytes;
        // Only the words up to the bad one: the bound is checked before any
        // skip, so the bytes it describes need not exist.
        bytes.append(prefix).u32(c.cell.shapeWord);
        if (c.cell.shapeWord <= 100000) bytes.u32(c.cell.shapeIndexCount);
        if (c.cell.shapeIndexCount <= 20000 && c.cell.shapeWord <= 100000) {
            for (std::uint32_t count : {0u, 0u, 0xffffffffu}) bytes.u32(count);
        }
        EXPECT_EQ(readHeader(bytes.take()).failure, c.failure);
    }
    // A skip that runs past the end names the offset where it began.
    spec.cells[0] = OpdCellSpec{1, 3, {}};
    const std::string whole = qv::testing::writeOpdHeader(spec);
    ByteReader reader(toVector(whole.substr(0, cellAt + 8 + 5)), kName);
    std::vector<V3> corners;
    EXPECT_EQ(failureText([&] { readOpdHeader(reader, corners); }),
              "zones/vezezoz.opd: truncated at " + std::to_string(cellAt + 8));
}

// The collision stage reads only the prefix; the caller's bytes stay whole
// whether that works or not.
TEST(OpdHeader, CollisionOfAFileInMemory) {
    OpdHeaderSpec spec;
    spec.corners = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    qv::testing::OpdSpec file;
    file.header = spec;
    const std::vector<std::uint8_t> whole = toVector(qv::testing::writeOpd(file));
    std::vector<std::uint8_t> bytes = whole;
    const std::vector<V3> corners = readOpdCollision(bytes, "vezezoz.opd");
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[1].x, 1.0f);
    EXPECT_EQ(bytes, whole);

    std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + 30);
    const std::vector<std::uint8_t> kept = truncated;
    EXPECT_EQ(failureText([&] { readOpdCollision(truncated, "vezezoz.opd"); }), "vezezoz.opd: truncated at 28");
    EXPECT_EQ(truncated, kept);
}

}  // namespace
}  // namespace m3

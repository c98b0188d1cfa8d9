// The GTD header forms and the three layouts of the detail table, with the
// two table-only entry points.

#include "render/formats/gtd.h"

#include <gtest/gtest.h>

#include "render/formats/format_settings.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::testing::errorText;
using qv::testing::GtdSpec;
using qv::testing::GroundReader;

ByteReader readerOf(const GtdSpec& spec) {
    const std::string bytes = qv::testing::writeGtd(spec);
    return ByteReader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "zones/test.gtd");
}

struct HeaderCase {
    const char* name;
    std::function<void(GtdSpec&)> build;
    std::string failure;  // empty: the side is 129
    std::size_t cutTo = 0;  // the file's length when set
};

TEST(GtdHeader, FormsAndTheSideEncoding) {
    const std::uint32_t mask = formatSettings()->countMask;
    const HeaderCase cases[] = {
        {"named", [](GtdSpec&) {}, ""},
        {"named with version 1", [](GtdSpec& s) { s.header = GtdSpec::Header::NamedWithVersion; }, ""},
        {"named with version 2",
         [](GtdSpec& s) {
             s.header = GtdSpec::Header::NamedWithVersion;
             s.version = 2;
         },
         ""},
        {"version 0 first",
         [](GtdSpec& s) {
             s.header = GtdSpec::Header::Versioned;
             s.version = 0;
         },
         ""},
        {"masked side", [](GtdSpec& s) { s.maskedSide = true; }, ""},
        {"masked side after a version",
         [](GtdSpec& s) {
             s.header = GtdSpec::Header::Versioned;
             s.version = 2;
             s.maskedSide = true;
         },
         ""},
        {"side 100", [](GtdSpec& s) { s.sideField = 100; }, "Unsupported GTD dimensions or count encoding"},
        {"masked side 100", [mask](GtdSpec& s) { s.sideField = 100 ^ mask; },
         "Unsupported GTD dimensions or count encoding"},
        // Only the tag selects the mask: 129 under another upper half is not 129.
        {"side with a foreign upper half", [](GtdSpec& s) { s.sideField = 0x12340000u | 129u; },
         "Unsupported GTD dimensions or count encoding"},
        {"name of 513 bytes", [](GtdSpec& s) { s.name.assign(513, 'n'); },
         "zones/test.gtd: invalid count at 0: 513 (max 512)"},
        {"name of 4097 after a version",
         [](GtdSpec& s) {
             s.header = GtdSpec::Header::Versioned;
             s.name.assign(4097, 'n');
         },
         "zones/test.gtd: invalid count at 4: 4097 (max 4096)"},
        {"cut in the side", [](GtdSpec&) {}, "zones/test.gtd: truncated at 11", 13},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        GtdSpec spec = qv::testing::flatGtd(129);
        spec.heights.clear();
        c.build(spec);
        std::string file = qv::testing::writeGtd(spec);
        if (c.cutTo != 0) file.resize(c.cutTo);
        ByteReader reader(std::vector<std::uint8_t>(file.begin(), file.end()), "zones/test.gtd");
        std::int32_t side = 0;
        EXPECT_EQ(errorText([&] { side = readGtdHeader(reader); }), c.failure);
        if (c.failure.empty()) {
            EXPECT_EQ(side, 129);
        }
        qv::testing::writeGroundSeed(GroundReader::Heights, std::string("header-") + c.name, file);
    }
}

struct Layout {
    const char* name;
    std::function<void(GtdSpec&)> build;
    std::int32_t tiles;
    std::int32_t sources;
    // Where the reader must stand: D plus this, or E plus `fromE` when set.
    std::int64_t fromD;
    std::int64_t fromE = -1;
    std::string failure = {};
};

GtdSpec tableSpec() {
    GtdSpec spec = qv::testing::flatGtd(33);
    spec.gttNames = {"terrain/one.gtt"};
    spec.tiles = {{0, 0}, {0, 1}, {0, 2}};
    return spec;
}

TEST(GtdDetailTable, LayoutsAreToldApartByTheirProbes) {
    const Layout layouts[] = {
        {"plain", [](GtdSpec&) {}, 3, 1, 8},
        {"plain, masked counts", [](GtdSpec& s) { s.maskedCounts = true; }, 3, 1, 8},
        {"plain without tiles",
         [](GtdSpec& s) {
             s.tiles.clear();
             s.gttNames.clear();
             s.tail = std::string("\x05\x00\x00\x00 whatever follows", 21);
         },
         0, 0, 4},
        {"plain without tiles, a large value after T",
         [](GtdSpec& s) {
             s.tiles.clear();
             s.gttNames.clear();
             s.tail = "lights and water";
         },
         0, 0, 4},
        {"extended",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.tiles = {{0, 0}, {0, 1}};
         },
         2, 1, 0, 8},
        {"extended, masked counts",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.maskedCounts = true;
             s.tiles = {{0, 0}, {0, 1}};
         },
         2, 1, 0, 8},
        {"extended with a name that is not a GTT",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.gttNames = {"terrain/one.bmp"};
         },
         0, 0, 0, -1, "Invalid extended GTD texture table"},
        {"extended with a bare extension",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.gttNames = {".gtt"};
         },
         0, 0, 0, -1, "Invalid extended GTD texture table"},
        {"empty tail",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.tiles.clear();
             s.gttNames.clear();
             s.tail = qv::testing::emptyWaterTail();
         },
         0, 0, 0, 4},
        // Any broken rule of the empty tail leaves the plain reading (the
        // zeros at D: no tiles) in force.
        {"empty tail with an empty water name",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.tiles.clear();
             s.gttNames.clear();
             s.tail = qv::testing::emptyWaterTail("", "pond");
         },
         0, 0, 4},
        {"empty tail with a byte after it",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.tiles.clear();
             s.gttNames.clear();
             s.tail = qv::testing::emptyWaterTail() + "!";
         },
         0, 0, 4},
        {"empty tail with a light",
         [](GtdSpec& s) {
             s.layout = GtdSpec::Layout::Extended;
             s.tiles.clear();
             s.gttNames.clear();
             s.tail = qv::testing::emptyWaterTail();
             s.tail[0] = 1;
         },
         0, 0, 4},
        {"1024 tiles", [](GtdSpec& s) { s.tileField = 1024; }, 0, 0, 0, -1, "Invalid GTD detail table"},
        {"1001 sources", [](GtdSpec& s) { s.sourceField = 1001; }, 0, 0, 0, -1, "Invalid GTD detail table"},
        // No plain table (S = 0) and no other layout: the plain values stand.
        {"tiles without sources", [](GtdSpec& s) { s.sourceField = 0; }, 3, 0, 8},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        GtdSpec spec = tableSpec();
        layout.build(spec);
        ByteReader reader = readerOf(spec);
        std::int32_t tiles = -1;
        std::int32_t sources = -1;
        const std::string failure = errorText([&] {
            readGtdDetailTable(reader, readGtdHeader(reader), tiles, sources);
        });
        qv::testing::writeGroundSeed(GroundReader::DetailTable, layout.name, qv::testing::writeGtd(spec));
        ASSERT_EQ(failure, layout.failure);
        if (!layout.failure.empty()) continue;
        EXPECT_EQ(tiles, layout.tiles);
        EXPECT_EQ(sources, layout.sources);
        const std::uint64_t expected = layout.fromE >= 0
                                           ? qv::testing::gtdExtendedOffset(spec) + std::uint64_t(layout.fromE)
                                           : qv::testing::gtdDetailOffset(spec) + std::uint64_t(layout.fromD);
        EXPECT_EQ(reader.position(), expected);
    }
}

TEST(GtdDetailTable, AShortFileFailsAtTheSkippedSections) {
    GtdSpec spec = tableSpec();
    std::string file = qv::testing::writeGtd(spec);
    file.resize(std::size_t(qv::testing::gtdDetailOffset(spec)) - 1);
    ByteReader reader(std::vector<std::uint8_t>(file.begin(), file.end()), "zones/test.gtd");
    std::int32_t tiles = 0;
    std::int32_t sources = 0;
    const std::uint64_t heightsStart = 4 + 7 + 4;
    EXPECT_EQ(errorText([&] { readGtdDetailTable(reader, readGtdHeader(reader), tiles, sources); }),
              "zones/test.gtd: truncated at " + std::to_string(heightsStart));
}

TEST(GtdDetailTable, NamesAndTailThroughTheLoader) {
    GtdSpec spec = tableSpec();
    spec.gttNames = {"Terrain\\One.GTT", "terrain/two.gtt"};
    spec.tiles = {{0, 0}, {1, 0}};
    spec.tail = "tail";
    const std::string file = qv::testing::writeGtd(spec);
    const AssetLoader loader = qv::testing::memoryLoader({{"zones/test.gtd", file}});
    EXPECT_EQ(listGttFiles(loader, "Zones/Test.gtd"), (std::vector<std::string>{"terrain/one.gtt", "terrain/two.gtt"}));
    EXPECT_EQ(gtdTailOffset(loader, "zones/test.gtd"),
              std::int64_t(qv::testing::gtdDetailOffset(spec) + 8 + 2 * 260 + 8));
    EXPECT_EQ(std::uint64_t(gtdTailOffset(loader, "zones/test.gtd")), file.size() - 4);

    spec.gttNames = {"terrain/../one.gtt", "terrain/two.gtt"};
    const AssetLoader climbing = qv::testing::memoryLoader({{"zones/test.gtd", qv::testing::writeGtd(spec)}});
    EXPECT_EQ(errorText([&] { listGttFiles(climbing, "zones/test.gtd"); }), "invalid asset path: terrain/../one.gtt");
}

}  // namespace
}  // namespace m3

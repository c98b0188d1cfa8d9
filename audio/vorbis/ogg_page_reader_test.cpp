#include "audio/vorbis/ogg_page_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/fixtures/ogg_writer.h"

namespace pcshell {
namespace {

using qv::testing::OggPageSpec;
using qv::testing::OggStreamWriter;
using qv::testing::oggPage;

// What the reader delivers, one "bytes@granule" item per packet, "|end" after
// a packet that ends the stream.
std::string readAll(const std::string& file) {
    OggPageReader reader(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    std::vector<std::uint8_t> packet;
    std::string out;
    while (reader.nextPacket(packet)) {
        if (!out.empty()) out += ' ';
        // Long packets are all one letter: written as count and letter.
        const std::string bytes(packet.begin(), packet.end());
        out += bytes.size() > 8 ? std::to_string(bytes.size()) + "x" + bytes.substr(0, 1) : bytes;
        out += "@" + std::to_string(reader.packetGranule());
        if (reader.packetEndsStream()) out += "|end";
    }
    return out;
}

std::string page(std::vector<std::uint8_t> lacing, std::string body, std::int64_t granule, std::uint8_t type = 0,
                 std::uint32_t serial = 0x51560001) {
    OggPageSpec spec;
    spec.lacing = std::move(lacing);
    spec.body = std::move(body);
    spec.granule = granule;
    spec.headerType = type;
    spec.serial = serial;
    return oggPage(spec);
}

// Three short packets "a", "bb", "ccc" on two pages, the second one last.
std::string twoPages(std::uint32_t serial = 0x51560001) {
    return page({1, 2}, "abb", 10, 0x02, serial) + page({3}, "ccc", 20, 0x04, serial);
}

struct ReaderCase {
    const char* name;
    std::function<std::string()> file;
    std::string expected;
};

class OggPageReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(OggPageReaderCases, DeliversThePacketsOfTheFirstStream) {
    EXPECT_EQ(readAll(GetParam().file()), GetParam().expected);
}

std::string spanningThreePages() {
    OggStreamWriter writer;
    writer.addPacket("x", 5);
    writer.addPacket(std::string(255 * 600, 'p'), 7);  // 601 lacing values: three pages
    writer.addPacket("y", 9);
    writer.flush(true);
    return writer.bytes();
}

std::string withCorruptPage() {
    OggPageSpec bad;
    bad.lacing = {2};
    bad.body = "zz";
    bad.granule = 15;
    bad.corruptChecksum = true;
    return page({1, 2}, "abb", 10) + oggPage(bad) + page({3}, "ccc", 20, 0x04);
}

std::string withVersionOnePage() {
    OggPageSpec other;
    other.version = 1;
    other.lacing = {2};
    other.body = "zz";
    other.granule = 15;
    return page({1, 2}, "abb", 10) + oggPage(other) + page({3}, "ccc", 20, 0x04);
}

std::string interleaved() {
    return page({1}, "a", 1, 0x02, 1) + page({1}, "X", 1, 0x02, 2) + page({2}, "bb", 2, 0, 1) +
           page({2}, "YY", 2, 0x04, 2) + page({3}, "ccc", 3, 0x04, 1);
}

const ReaderCase kReaderCases[] = {
    {"Plain", [] { return twoPages(); }, "a@-1 bb@10 ccc@20|end"},
    {"LeadingGarbage", [] { return std::string("OggSjunk\x00OggS", 13) + twoPages(); }, "a@-1 bb@10 ccc@20|end"},
    {"CorruptPageSkipped", withCorruptPage, "a@-1 bb@10 ccc@20|end"},
    {"VersionOnePageSkipped", withVersionOnePage, "a@-1 bb@10 ccc@20|end"},
    {"InterleavedStreams", interleaved, "a@1 bb@2 ccc@3|end"},
    {"ChainedFileStopsAfterTheFirstStream", [] { return twoPages(1) + twoPages(2); }, "a@-1 bb@10 ccc@20|end"},
    {"CutFinalPageIsLost", [] { const std::string f = twoPages(); return f.substr(0, f.size() - 1); }, "a@-1 bb@10"},
    {"CutSegmentTableIsLost", [] { return page({1}, "a", 1) + std::string("OggS\0\0", 6) + std::string(21, '\0'); },
     "a@1"},
    {"EmptyPacketFromLacingZero", [] { return page({1, 0, 1}, "ab", 4, 0x04); }, "a@-1 @-1 b@4|end"},
    {"PacketAcrossThreePages", spanningThreePages, "x@-1 153000xp@-1 y@9|end"},
    // A page that begins with the tail of a packet never seen drops that tail.
    {"ContinuedTailWithoutHead", [] { return page({255, 1, 2}, std::string(256, 't') + "bb", 8, 0x01); }, "bb@8"},
    {"ContinuedPacketFinishedMidPageHasNoGranule",
     [] { return page({255}, std::string(255, 'q'), -1) + page({1, 1}, "qr", 12, 0x05); }, "256xq@-1 r@12|end"},
    // A continued packet whose next page does not continue it lost its page.
    {"UnfinishedPacketDroppedAtANewPacket",
     [] { return page({1, 255}, "a" + std::string(255, 'h'), 3) + page({2}, "bb", 6, 0x04); }, "a@-1 bb@6|end"},
    {"UnfinishedPacketAtTheEndOfStream", [] { return page({1, 255}, "a" + std::string(255, 'h'), 3, 0x04); }, "a@-1"},
};

INSTANTIATE_TEST_SUITE_P(Layouts, OggPageReaderCases, ::testing::ValuesIn(kReaderCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OggPageReaderTest, LastGranuleAndRewind) {
    struct Row {
        std::string file;
        std::int64_t expected;
    };
    OggPageSpec bad;
    bad.lacing = {1};
    bad.body = "z";
    bad.granule = 99;
    bad.corruptChecksum = true;
    const Row rows[] = {
        {twoPages(), 20},
        {page({1}, "a", -1) + page({1}, "b", -1), -1},
        {page({1}, "a", 5) + page({255}, std::string(255, 'c'), -1), 5},  // the last page ends no packet
        {twoPages() + oggPage(bad), 20},
        {"", -1},
    };
    for (const Row& row : rows) {
        OggPageReader reader(reinterpret_cast<const std::uint8_t*>(row.file.data()), row.file.size());
        std::vector<std::uint8_t> packet;
        reader.nextPacket(packet);
        EXPECT_EQ(reader.lastGranule(), row.expected);
        reader.rewind();
        std::string first;
        if (reader.nextPacket(packet)) first.assign(packet.begin(), packet.end());
        EXPECT_EQ(first, row.file.empty() ? "" : "a");
    }
}

TEST(OggPageReaderTest, ChecksumMatchesTheIndependentWriter) {
    const std::string p = twoPages();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(p.data());
    const std::size_t firstPage = 27 + 2 + 3;
    EXPECT_EQ(oggPageCrc(bytes, firstPage), qv::testing::oggChecksum(p.substr(0, firstPage)));
}

}  // namespace
}  // namespace pcshell

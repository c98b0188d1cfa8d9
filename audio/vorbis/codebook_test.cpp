#include "audio/vorbis/codebook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/fixtures/ogg_writer.h"
#include "testing/fixtures/vorbis_headers.h"

namespace pcshell {
namespace {

using qv::testing::VorbisBitWriter;
using qv::testing::VorbisCodebookSpec;

struct ParsedBook {
    VorbisCodebook book;
    bool ok = false;
    std::string error;
};

// A setup header whose first codebook is `spec`; its codebook starts after the
// 7 framing bytes and the 8-bit count.
std::string setupWithCodebook(const VorbisCodebookSpec& spec) {
    qv::testing::VorbisSetupSpec setup;
    setup.codebooks = {spec};
    return qv::testing::vorbisSetup(setup, 1);
}

// Writes one codebook with the fixture writer and reads it back.
ParsedBook parse(const VorbisCodebookSpec& spec, VorbisCodebookBudget budget = {}) {
    const std::string bytes = setupWithCodebook(spec);
    VorbisBitReader bits(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    bits.read(32);
    bits.read(24);
    bits.read(8);
    ParsedBook parsed;
    parsed.ok = parsed.book.parse(bits, budget, parsed.error);
    return parsed;
}

// Decodes entries from a string of '0'/'1' code bits, in reading order;
// -1 marks a failed decode, after which decoding stops.
std::vector<std::int32_t> decode(const VorbisCodebook& book, const std::string& code) {
    VorbisBitWriter writer;
    for (const char bit : code) writer.flag(bit == '1');
    const std::string bytes = writer.bytes();
    VorbisBitReader bits(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::vector<std::int32_t> entries;
    // Only the written bits count: the byte's padding must not decode.
    while (bits.bitsLeft() > bytes.size() * 8 - code.size()) {
        const std::int32_t entry = book.decodeEntry(bits);
        entries.push_back(entry);
        if (entry < 0) break;
    }
    return entries;
}

VorbisCodebookSpec lengths(std::vector<std::uint32_t> values, bool sparse = false) {
    VorbisCodebookSpec spec;
    spec.lengths = std::move(values);
    spec.sparse = sparse;
    return spec;
}

TEST(VorbisCodebookTest, CodewordsFollowTheVorbisAssignment) {
    struct Row {
        const char* name;
        std::vector<std::uint32_t> lengths;
        std::string code;
        std::vector<std::int32_t> expected;
    };
    const Row rows[] = {
        {"single entry of length 1", {1}, "001", {0, 0, -1}},
        {"under-full 1, 2", {1, 2}, "01011", {0, 1, -1}},
        {"complete 2, 2, 2, 2", {2, 2, 2, 2}, "00011011", {0, 1, 2, 3}},
        {"mixed 1, 3, 3, 2", {1, 3, 3, 2}, "0" "100" "101" "11", {0, 1, 2, 3}},
        // Ten ones select the 10-bit code from the direct table; the 11-bit
        // codes beyond it are found through the tree only.
        {"long codes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}, "1111111110" "11111111110" "11111111111",
         {9, 10, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedBook parsed = parse(lengths(row.lengths));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(decode(parsed.book, row.code), row.expected);
    }
}

TEST(VorbisCodebookTest, TableAndTreeAgreeAtTheTenBitBoundary) {
    const ParsedBook parsed = parse(lengths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11}));
    ASSERT_TRUE(parsed.ok);
    const VorbisCodebook& book = parsed.book;
    int tenBitSlots = 0;
    for (std::size_t i = 0; i < book.fastLength.size(); ++i) {
        if (book.fastEntry[i] == 9) ++tenBitSlots;
        EXPECT_NE(book.fastEntry[i], 10);
        EXPECT_NE(book.fastEntry[i], 11);
    }
    EXPECT_EQ(tenBitSlots, 1);
}

TEST(VorbisCodebookTest, SparseAndOrderedLengths) {
    const ParsedBook empty = parse(lengths({0, 0, 0}, true));
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_EQ(empty.book.usedEntries, 0);
    EXPECT_EQ(decode(empty.book, "0"), std::vector<std::int32_t>{-1});

    const ParsedBook sparse = parse(lengths({0, 1, 0, 1}, true));
    ASSERT_TRUE(sparse.ok) << sparse.error;
    EXPECT_EQ(sparse.book.usedEntries, 2);
    EXPECT_EQ(decode(sparse.book, "10"), (std::vector<std::int32_t>{3, 1}));

    VorbisCodebookSpec ordered;
    ordered.orderedStartLength = 1;
    ordered.orderedRuns = {1, 1, 2};  // lengths 1, 2, 3, 3: ends exactly at the entry count
    const ParsedBook runs = parse(ordered);
    ASSERT_TRUE(runs.ok) << runs.error;
    EXPECT_EQ(runs.book.lengths, (std::vector<std::uint8_t>{1, 2, 3, 3}));
    EXPECT_EQ(decode(runs.book, "0" "10" "110" "111"), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST(VorbisCodebookTest, LookupOneValueCount) {
    EXPECT_EQ(vorbisLookup1Values(81, 4), 3);
    EXPECT_EQ(vorbisLookup1Values(80, 4), 2);
    EXPECT_EQ(vorbisLookup1Values(1, 65535), 1);
    EXPECT_EQ(vorbisLookup1Values(1 << 20, 1), 1 << 20);
    EXPECT_EQ(vorbisLookup1Values(1000, 3), 10);
}

TEST(VorbisCodebookTest, VectorValuesUnpackPerLookupType) {
    // Lookup 1 over 4 entries of 2 dimensions: 2 values per dimension,
    // multiplicands {1, 3}, delta 0.5, minimum -1, chosen by digits of the entry.
    VorbisCodebookSpec lattice = lengths({2, 2, 2, 2});
    lattice.dimensions = 2;
    lattice.lookupType = 1;
    lattice.minimumMantissa = -1;
    lattice.deltaMantissa = 1;
    lattice.deltaExponent = 787;  // 0.5
    lattice.valueBits = 2;
    lattice.multiplicands = {1, 3};
    const ParsedBook one = parse(lattice);
    ASSERT_TRUE(one.ok) << one.error;
    EXPECT_EQ(one.book.values, (std::vector<float>{-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}));

    // Lookup 2 with the sequence flag: each value adds to the one before it.
    VorbisCodebookSpec listed = lengths({1, 1});
    listed.dimensions = 2;
    listed.lookupType = 2;
    listed.sequence = true;
    listed.valueBits = 3;
    listed.multiplicands = {1, 2, 4, 7};
    const ParsedBook two = parse(listed);
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_EQ(two.book.values, (std::vector<float>{1.0f, 3.0f, 4.0f, 11.0f}));
}

struct BrokenBook {
    const char* name;
    std::function<void(VorbisCodebookSpec&)> spoil;
    const char* error;
};

class VorbisCodebookErrors : public ::testing::TestWithParam<BrokenBook> {};

TEST_P(VorbisCodebookErrors, RefusedWithItsText) {
    VorbisCodebookSpec spec = lengths({1, 2, 3, 3});
    GetParam().spoil(spec);
    const ParsedBook parsed = parse(spec);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, GetParam().error);
}

const BrokenBook kBrokenBooks[] = {
    {"Sync", [](VorbisCodebookSpec& s) { s.sync = 0x564343; }, "kod kitabı eşitleme"},
    {"NoDimensions", [](VorbisCodebookSpec& s) { s.dimensions = 0; }, "kod kitabı boyutu"},
    {"TooManyEntries", [](VorbisCodebookSpec& s) { s.entries = (1 << 20) + 1; }, "kod kitabı boyutu"},
    {"Overfull", [](VorbisCodebookSpec& s) { s.lengths = {1, 1, 1}; }, "Huffman ağacı aşırı dolu"},
    {"OrderedRunTooLong",
     [](VorbisCodebookSpec& s) {
         s.entries = 5;
         s.orderedStartLength = 1;
         s.orderedRuns = {7};  // a 3-bit count above the 5 entries
     },
     "sıralı kod kitabı taşması"},
    {"OrderedLengthAbove32",
     [](VorbisCodebookSpec& s) {
         s.entries = 40;
         s.orderedStartLength = 32;
         s.orderedRuns = {1, 1};
     },
     "sıralı kod kitabı taşması"},
    {"LookupType3", [](VorbisCodebookSpec& s) { s.lookupType = 3; }, "VQ arama tipi"},
    {"VqTableTooLarge",
     [](VorbisCodebookSpec& s) {
         s.dimensions = 65535;
         s.entries = 257;  // 257 * 65535 values > 2^24
         s.lengths.assign(257, 9);
         s.lookupType = 2;
     },
     "VQ tablosu çok büyük"},
    // The multiplicands are missing: refused before anything is reserved for them.
    {"VqTableCut",
     [](VorbisCodebookSpec& s) {
         s.dimensions = 4096;
         s.lookupType = 2;
         s.valueBits = 16;
     },
     "VQ tablosu kesik"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VorbisCodebookErrors, ::testing::ValuesIn(kBrokenBooks),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(VorbisCodebookTest, TruncatedCodebook) {
    const std::string bytes = setupWithCodebook(lengths({1, 2, 3, 3}));
    // Framing, count, sync, dimensions, entries and the flags, then nothing.
    const std::string cut = bytes.substr(0, 7 + 1 + 8 + 1);
    VorbisBitReader bits(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    bits.read(32);
    bits.read(24);
    bits.read(8);
    VorbisCodebook book;
    VorbisCodebookBudget budget;
    std::string error;
    EXPECT_FALSE(book.parse(bits, budget, error));
    EXPECT_EQ(error, "kod kitabı kesik");
}

TEST(VorbisCodebookTest, BudgetIsSharedByTheCodebooksOfAStream) {
    VorbisCodebookBudget budget;
    budget.entries = 5;
    VorbisCodebookSpec four = lengths({1, 2, 3, 3});
    const ParsedBook first = parse(four, budget);
    ASSERT_TRUE(first.ok);
    budget.entries -= 4;
    const ParsedBook second = parse(four, budget);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, "kod kitabı boyutu");

    VorbisCodebookSpec vq = lengths({1, 1});
    vq.dimensions = 2;
    vq.lookupType = 2;
    vq.multiplicands = {0, 1, 1, 0};
    VorbisCodebookBudget values;
    values.values = 3;
    const ParsedBook refused = parse(vq, values);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "VQ tablosu çok büyük");
}

TEST(VorbisCodebookTest, BuildHuffmanRefusesLengthsAbove32) {
    VorbisCodebook book;
    book.lengths = {1, 33};
    std::string error;
    EXPECT_FALSE(book.buildHuffman(error));
    EXPECT_EQ(error, "kod uzunluğu > 32");

    book.lengths = {1, 2, 2, 2};
    EXPECT_FALSE(book.buildHuffman(error));
    EXPECT_EQ(error, "Huffman ağacı aşırı dolu");
}

TEST(VorbisBitReaderTest, ReadsLeastSignificantBitFirstAndZerosPastTheEnd) {
    const std::uint8_t bytes[] = {0xB5, 0x01};  // 1011 0101, 0000 0001
    VorbisBitReader bits(bytes, sizeof bytes);
    EXPECT_EQ(bits.read(0), 0u);
    EXPECT_EQ(bits.read(3), 0x5u);
    EXPECT_EQ(bits.peek(32), 0x36u);  // the rest: 10110 then 00000001, zeros after
    EXPECT_EQ(bits.read(5), 0x16u);
    EXPECT_FALSE(bits.overrun());
    EXPECT_EQ(bits.read(9), 0u);  // 8 bits remain
    EXPECT_TRUE(bits.overrun());
    EXPECT_EQ(bits.bitsLeft(), 0u);
    EXPECT_EQ(bits.read(1), 0u);
    EXPECT_TRUE(bits.overrun());
}

}  // namespace
}  // namespace pcshell

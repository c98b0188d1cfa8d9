#include "audio/vorbis/vorbis_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testing/fixtures/ogg_writer.h"
#include "testing/support/seeds.h"
#include "testing/vorbis/vorbis_files.h"

namespace pcshell {
namespace {

using qv::testing::EncodedVorbis;
using qv::testing::VorbisSignal;

// Both decoders compute in single precision with different transforms and
// round to 16 bits: a sample may differ by one step, never more.
constexpr int kToleranceLsb = 1;

std::vector<std::int16_t> decodeAll(VorbisStream& stream, std::int64_t step = 4096) {
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(step * std::max(1, stream.channels())));
    for (;;) {
        const std::int64_t got = stream.readFrames(buffer.data(), step);
        all.insert(all.end(), buffer.begin(), buffer.begin() + got * stream.channels());
        if (got < step) break;
    }
    return all;
}

std::vector<std::int16_t> decodeFile(const std::string& file, std::int64_t* totalFrames = nullptr) {
    VorbisStream stream;
    std::string error;
    EXPECT_TRUE(stream.open(std::make_shared<const std::string>(file), &error)) << error;
    if (totalFrames != nullptr) *totalFrames = stream.totalFrames();
    return decodeAll(stream);
}

int largestDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t offset = 0) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i + offset < b.size(); ++i) {
        largest = std::max(largest, std::abs(a[i] - b[i + offset]));
    }
    return largest;
}

std::vector<std::int16_t> slice(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t count) {
    from = std::min(from, pcm.size());
    count = std::min(count, pcm.size() - from);
    return std::vector<std::int16_t>(pcm.begin() + static_cast<std::ptrdiff_t>(from),
                                     pcm.begin() + static_cast<std::ptrdiff_t>(from + count));
}

struct GeneratedCase {
    int channels;
    int sampleRate;
    float quality;
    double seconds;
    int clicksPerSecond;
};

class GeneratedFiles : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedFiles, DecodeToTheLastGranuleLikeLibvorbisfile) {
    const GeneratedCase& c = GetParam();
    VorbisSignal signal;
    signal.channels = c.channels;
    signal.sampleRate = c.sampleRate;
    signal.quality = c.quality;
    signal.frames = static_cast<std::int64_t>(c.seconds * c.sampleRate);
    signal.clicksPerSecond = c.clicksPerSecond;
    signal.seed = static_cast<std::uint32_t>(c.sampleRate + c.channels);
    const std::string file = qv::testing::makeVorbisFile(signal);
    const std::string name = std::to_string(c.channels) + "ch-" + std::to_string(c.sampleRate);
    if (file.size() < 40000) qv::testing::writeSeed("vorbis_stream", name, file);

    VorbisStream stream;
    std::string error;
    ASSERT_TRUE(stream.open(std::make_shared<const std::string>(file), &error)) << error;
    EXPECT_EQ(stream.channels(), c.channels);
    EXPECT_EQ(stream.sampleRate(), c.sampleRate);
    EXPECT_EQ(stream.totalFrames(), signal.frames);
    const std::vector<std::int16_t> pcm = decodeAll(stream);
    EXPECT_EQ(static_cast<std::int64_t>(pcm.size()), signal.frames * c.channels);
    EXPECT_EQ(stream.position(), signal.frames);

    const qv::testing::ReferencePcm reference = qv::testing::decodeWithVorbisfile(file);
    ASSERT_EQ(reference.samples.size(), pcm.size());
    EXPECT_LE(largestDifference(pcm, reference.samples), kToleranceLsb);

    // Reading in odd steps gives the same frames.
    ASSERT_TRUE(stream.seekFrames(0));
    EXPECT_EQ(decodeAll(stream, 333), pcm);
}

INSTANTIATE_TEST_SUITE_P(Formats, GeneratedFiles,
                         ::testing::Values(GeneratedCase{1, 8000, 0.0f, 1.5, 0}, GeneratedCase{2, 11025, 0.2f, 1.0, 2},
                                           GeneratedCase{1, 16000, 0.5f, 1.0, 3}, GeneratedCase{2, 22050, -0.1f, 1.0, 0},
                                           GeneratedCase{1, 32000, 1.0f, 0.5, 4}, GeneratedCase{2, 44100, 0.4f, 1.0, 3},
                                           GeneratedCase{2, 48000, 0.8f, 0.7, 5}),
                         [](const auto& row) {
                             return std::to_string(row.param.channels) + "ch" + std::to_string(row.param.sampleRate);
                         });

// How encoders write short effects: all audio on one page that is also the
// last. The surplus of the last block lies at the end, not the start.
TEST(VorbisStreamTest, TenFrameEffectOnOnePage) {
    VorbisSignal signal;
    signal.channels = 1;
    signal.frames = 10;
    const std::string file = qv::testing::makeVorbisFile(signal);
    qv::testing::writeSeed("vorbis_stream", "ten-frames", file);
    const qv::testing::ReferencePcm reference = qv::testing::decodeWithVorbisfile(file);
    const std::vector<std::int16_t> pcm = decodeFile(file);
    ASSERT_EQ(reference.frames(), 10);
    ASSERT_EQ(pcm.size(), 10u);
    EXPECT_LE(largestDifference(pcm, reference.samples), kToleranceLsb);
    EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 500);  // the tone, not start padding
}

// The first page ends on a long block before a short one: that page
// completes previous/4 + current/4 frames per packet, not what the window
// shape hands out early.
TEST(VorbisStreamTest, FirstPageEndingOnALongBlockBeforeAShortOne) {
    VorbisSignal signal;
    signal.frames = 88200;
    signal.clicksPerSecond = 4;
    const EncodedVorbis encoded = qv::testing::encodeVorbis(signal);
    std::size_t split = 0;
    for (std::size_t i = 1; i + 1 < encoded.audio.size() && split == 0; ++i) {
        if (encoded.audio[i].blockSize > encoded.audio[i + 1].blockSize) split = i;
    }
    ASSERT_NE(split, 0u) << "no long block before a short one";
    qv::testing::VorbisPaging paging;
    paging.endPageAfter = [split](std::size_t i) { return i == split || (i > split && (i - split) % 16 == 0); };
    const std::string file = qv::testing::pageVorbis(encoded, paging);

    const qv::testing::ReferencePcm reference = qv::testing::decodeWithVorbisfile(file);
    const std::vector<std::int16_t> pcm = decodeFile(file);
    ASSERT_EQ(reference.frames(), 88200);
    ASSERT_EQ(pcm.size(), reference.samples.size());
    EXPECT_LE(largestDifference(pcm, reference.samples), kToleranceLsb);
}

// Granules moved later (a stream that starts after 0) or earlier (more start
// padding to drop) against the same packets.
TEST(VorbisStreamTest, GranulesLineTheOutputUp) {
    VorbisSignal signal;
    signal.channels = 1;
    signal.sampleRate = 22050;
    signal.frames = 30000;
    const EncodedVorbis encoded = qv::testing::encodeVorbis(signal);
    const std::vector<std::int16_t> plain = decodeFile(qv::testing::pageVorbis(encoded));
    ASSERT_EQ(plain.size(), 30000u);

    for (const std::int64_t shift : {std::int64_t{1000}, std::int64_t{-500}}) {
        EncodedVorbis moved = encoded;
        for (auto& packet : moved.audio) packet.granule += shift;
        std::int64_t total = 0;
        const std::vector<std::int16_t> pcm = decodeFile(qv::testing::pageVorbis(moved), &total);
        EXPECT_EQ(total, 30000 + shift);
        if (shift > 0) {
            EXPECT_EQ(pcm, plain) << "a late start delivers every frame";
        } else {
            EXPECT_EQ(pcm, slice(plain, 500, 30000)) << "500 more frames dropped at the start";
        }
    }

    EncodedVorbis unmarked = encoded;
    for (auto& packet : unmarked.audio) packet.granule = -1;
    qv::testing::VorbisPaging noGranules;
    noGranules.headerGranule = -1;
    std::int64_t total = 0;
    const std::vector<std::int16_t> whole = decodeFile(qv::testing::pageVorbis(unmarked, noGranules), &total);
    EXPECT_EQ(total, -1);
    EXPECT_GE(whole.size(), plain.size()) << "no granule: everything decoded is delivered";
}

struct DamagedFiles : ::testing::Test {
    static void SetUpTestSuite() {
        VorbisSignal a;
        a.channels = 2;
        a.sampleRate = 16000;
        a.frames = 24000;
        a.clicksPerSecond = 3;
        encodedA = new EncodedVorbis(qv::testing::encodeVorbis(a));
        qv::testing::VorbisPaging small;
        small.pageBytes = 1500;
        fileA = new std::string(qv::testing::pageVorbis(*encodedA, small));
        pcmA = new std::vector<std::int16_t>(decodeFile(*fileA));
        VorbisSignal b = a;
        b.toneHz = 1000.0f;
        b.seed = 7;
        qv::testing::VorbisPaging other = small;
        other.serial = 0x0B0B0B0B;
        fileB = new std::string(qv::testing::pageVorbis(qv::testing::encodeVorbis(b), other));
    }
    static void TearDownTestSuite() {
        delete encodedA;
        delete fileA;
        delete pcmA;
        delete fileB;
    }

    // Page boundaries of a file written by our pager.
    static std::vector<std::size_t> pageStarts(const std::string& file) {
        std::vector<std::size_t> starts;
        for (std::size_t at = file.find("OggS"); at != std::string::npos; at = file.find("OggS", at + 1)) starts.push_back(at);
        return starts;
    }

    static EncodedVorbis* encodedA;
    static std::string* fileA;
    static std::vector<std::int16_t>* pcmA;
    static std::string* fileB;
};
EncodedVorbis* DamagedFiles::encodedA = nullptr;
std::string* DamagedFiles::fileA = nullptr;
std::vector<std::int16_t>* DamagedFiles::pcmA = nullptr;
std::string* DamagedFiles::fileB = nullptr;

TEST_F(DamagedFiles, LeadingGarbageInterleavingAndChainsLeaveTheFirstStream) {
    ASSERT_EQ(pcmA->size(), 48000u);
    const std::string garbage = "RIFF....WAVEOggS\x01junkOggS";
    EXPECT_EQ(decodeFile(garbage + *fileA), *pcmA);
    EXPECT_EQ(decodeFile(*fileA + *fileB), *pcmA) << "chained";

    std::string interleaved;
    const auto a = pageStarts(*fileA);
    const auto b = pageStarts(*fileB);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size()) interleaved += fileA->substr(a[i], (i + 1 < a.size() ? a[i + 1] : fileA->size()) - a[i]);
        if (i < b.size()) interleaved += fileB->substr(b[i], (i + 1 < b.size() ? b[i + 1] : fileB->size()) - b[i]);
    }
    qv::testing::writeSeed("vorbis_stream", "interleaved", interleaved);
    EXPECT_EQ(decodeFile(interleaved), *pcmA);
}

TEST_F(DamagedFiles, CorruptPageIsSkippedAndDecodingGoesOn) {
    const auto starts = pageStarts(*fileA);
    ASSERT_GT(starts.size(), 8u);
    const std::size_t victim = starts.size() / 2;
    std::string damaged = *fileA;
    damaged[starts[victim] + 40] = static_cast<char>(damaged[starts[victim] + 40] ^ 0x5A);
    qv::testing::writeSeed("vorbis_stream", "corrupt-page", damaged);

    const std::vector<std::int16_t> pcm = decodeFile(damaged);
    EXPECT_LT(pcm.size(), pcmA->size());
    EXPECT_GT(pcm.size(), pcmA->size() / 2);
    // Everything before the lost page is intact.
    std::size_t intact = 0;
    while (intact < pcm.size() && pcm[intact] == (*pcmA)[intact]) ++intact;
    EXPECT_GT(intact, pcmA->size() / 4);
}

TEST_F(DamagedFiles, CutFileEndsAtTheLastCompletePage) {
    const auto starts = pageStarts(*fileA);
    for (const std::size_t page : {starts.size() - 1, starts.size() / 2}) {
        const std::string cut = fileA->substr(0, starts[page] + 30);
        qv::testing::writeSeed("vorbis_stream", "cut-" + std::to_string(page), cut);
        VorbisStream stream;
        ASSERT_TRUE(stream.open(std::make_shared<const std::string>(cut)));
        const std::int64_t granule = stream.totalFrames();
        EXPECT_LT(granule, 24000);
        const std::vector<std::int16_t> pcm = decodeAll(stream);
        EXPECT_EQ(static_cast<std::int64_t>(pcm.size()), granule * 2);
        EXPECT_EQ(pcm, slice(*pcmA, 0, pcm.size()));
        std::int16_t frame[2];
        EXPECT_EQ(stream.readFrames(frame, 1), 0);
    }
}

TEST_F(DamagedFiles, SeekingAndTheEndOfTheStream) {
    VorbisStream stream;
    ASSERT_TRUE(stream.open(std::make_shared<const std::string>(*fileA)));
    std::int16_t frames[2 * 100];

    EXPECT_TRUE(stream.seekFrames(12345));
    EXPECT_EQ(stream.position(), 12345);
    ASSERT_EQ(stream.readFrames(frames, 100), 100);
    EXPECT_EQ(std::vector<std::int16_t>(frames, frames + 200), slice(*pcmA, 2 * 12345, 200));

    EXPECT_TRUE(stream.seekFrames(24000));
    EXPECT_EQ(stream.readFrames(frames, 100), 0);
    EXPECT_FALSE(stream.seekFrames(24001));
    EXPECT_EQ(stream.position(), 24000);
    EXPECT_EQ(stream.readFrames(frames, 100), 0);
    EXPECT_EQ(stream.readFrames(frames, 100), 0);

    EXPECT_TRUE(stream.seekFrames(-5));
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.readFrames(frames, 0), 0);
    EXPECT_EQ(stream.position(), 0);
    ASSERT_EQ(stream.readFrames(frames, 100), 100);
    EXPECT_EQ(std::vector<std::int16_t>(frames, frames + 200), slice(*pcmA, 0, 200));
}

TEST_F(DamagedFiles, ReopeningReplacesEverythingOfTheFirstFile) {
    VorbisSignal mono;
    mono.channels = 1;
    mono.sampleRate = 8000;
    mono.frames = 4000;
    const std::string monoFile = qv::testing::makeVorbisFile(mono);

    VorbisStream stream;
    ASSERT_TRUE(stream.open(std::make_shared<const std::string>(*fileA)));
    std::int16_t some[2 * 50];
    stream.readFrames(some, 50);
    ASSERT_TRUE(stream.open(std::make_shared<const std::string>(monoFile)));
    EXPECT_EQ(stream.channels(), 1);
    EXPECT_EQ(decodeAll(stream), decodeFile(monoFile));

    std::string error;
    EXPECT_FALSE(stream.open(std::make_shared<const std::string>(fileA->substr(0, 100)), &error));
    EXPECT_FALSE(stream.opened());
    EXPECT_EQ(stream.readFrames(some, 10), 0);
    EXPECT_FALSE(stream.seekFrames(0));
}

}  // namespace
}  // namespace pcshell

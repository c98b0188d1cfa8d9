#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/vorbis/vorbis_stream.h"
#include "testing/fixtures/vorbis_headers.h"

namespace pcshell {
namespace {

using namespace qv::testing;

// A hand-made stream: the three headers and one silent audio packet.
struct HandMade {
    VorbisIdentificationSpec id;
    VorbisSetupSpec setup = basicVorbisSetup(1);
    std::function<void(std::vector<std::string>&)> spoilHeaders;
    bool audio = true;
};

std::string build(const HandMade& made) {
    std::vector<std::string> headers = {vorbisIdentification(made.id), vorbisComment(),
                                        vorbisSetup(made.setup, made.id.channels)};
    if (made.spoilHeaders) made.spoilHeaders(headers);
    std::vector<std::string> audio;
    if (made.audio) audio.emplace_back(1, '\0');
    return vorbisFile(headers, audio, 0);
}

std::string openError(const std::string& file) {
    VorbisStream stream;
    std::string error = "(opened)";
    if (!stream.open(std::make_shared<const std::string>(file), &error)) return error;
    return error;
}

struct BrokenHeader {
    const char* name;
    std::function<void(HandMade&)> spoil;
    const char* error;
};

class VorbisHeaderErrors : public ::testing::TestWithParam<BrokenHeader> {};

TEST_P(VorbisHeaderErrors, OpenFailsWithTheText) {
    HandMade made;
    GetParam().spoil(made);
    EXPECT_EQ(openError(build(made)), GetParam().error);
}

VorbisFloorClassSpec floorClass(std::uint32_t dimensions) {
    VorbisFloorClassSpec c;
    c.dimensions = dimensions;
    return c;
}

// A floor with 21 partitions of three values (63) plus `extra` partitions of one.
VorbisFloorSpec floorWithValues(std::uint32_t extra) {
    VorbisFloorSpec floor;
    floor.classes = {floorClass(3)};
    if (extra > 0) floor.classes.push_back(floorClass(1));
    floor.partitionClass.assign(21, 0);
    floor.partitionClass.resize(21 + extra, 1);
    for (std::uint32_t x = 1; x <= 63 + extra; ++x) floor.xs.push_back(x);
    return floor;
}

const BrokenHeader kBrokenHeaders[] = {
    {"NineChannels", [](HandMade& m) { m.id.channels = 9; }, "Vorbis kimlik başlığı geçersiz"},
    {"NoChannels", [](HandMade& m) { m.id.channels = 0; }, "Vorbis kimlik başlığı geçersiz"},
    {"Rate999", [](HandMade& m) { m.id.sampleRate = 999; }, "Vorbis kimlik başlığı geçersiz"},
    {"Rate200001", [](HandMade& m) { m.id.sampleRate = 200001; }, "Vorbis kimlik başlığı geçersiz"},
    {"Block32", [](HandMade& m) { m.id.shortExponent = 5; }, "Vorbis kimlik başlığı geçersiz"},
    {"Block16384", [](HandMade& m) { m.id.longExponent = 14; }, "Vorbis kimlik başlığı geçersiz"},
    {"ShortAboveLong",
     [](HandMade& m) {
         m.id.shortExponent = 9;
         m.id.longExponent = 8;
     },
     "Vorbis kimlik başlığı geçersiz"},
    {"IdentificationFraming", [](HandMade& m) { m.id.framing = 0; }, "Vorbis kimlik başlığı geçersiz"},
    {"IdentificationCut", [](HandMade& m) { m.spoilHeaders = [](auto& h) { h[0].resize(20); }; },
     "Vorbis kimlik başlığı geçersiz"},
    {"Version", [](HandMade& m) { m.id.version = 1; }, "Vorbis sürümü"},
    {"Signature", [](HandMade& m) { m.spoilHeaders = [](auto& h) { h[1][6] = 'z'; }; }, "Vorbis imzası yok"},
    {"EmptyHeaderPacket", [](HandMade& m) { m.spoilHeaders = [](auto& h) { h[1].clear(); }; }, "Vorbis imzası yok"},
    {"SetupBeforeComment", [](HandMade& m) { m.spoilHeaders = [](auto& h) { std::swap(h[1], h[2]); }; },
     "Vorbis başlık sırası"},
    {"TwoHeaders",
     [](HandMade& m) {
         m.spoilHeaders = [](auto& h) { h.pop_back(); };
         m.audio = false;
     },
     "Vorbis başlığı eksik"},
    {"CodebookSync", [](HandMade& m) { m.setup.codebooks[0].sync = 1; }, "kod kitabı eşitleme"},
    {"TimeTransform", [](HandMade& m) { m.setup.timeTransforms = {0, 1}; }, "zaman alanı dönüşümü"},
    {"FloorZero", [](HandMade& m) { m.setup.floors[0].type = 0; }, "floor 0 desteklenmiyor"},
    // Cut right after the time-domain transforms: the floor type bits are missing.
    {"SetupCutBeforeFloorType", [](HandMade& m) { m.setup.stopAfterFloorCount = true; }, "floor 0 desteklenmiyor"},
    {"FloorTwo", [](HandMade& m) { m.setup.floors[0].type = 2; }, "floor türü"},
    {"FloorMasterbook",
     [](HandMade& m) {
         VorbisFloorClassSpec c;
         c.subclassBits = 1;
         c.masterbook = 1;
         c.subclassBooks = {-1, -1};
         m.setup.floors[0].classes = {c};
         m.setup.floors[0].partitionClass = {0};
         m.setup.floors[0].xs = {5};
     },
     "floor kitabı"},
    {"FloorSubclassBook",
     [](HandMade& m) {
         VorbisFloorClassSpec c;
         c.subclassBooks = {1};
         m.setup.floors[0].classes = {c};
         m.setup.floors[0].partitionClass = {0};
         m.setup.floors[0].xs = {5};
     },
     "floor alt kitabı"},
    {"Floor66Values", [](HandMade& m) { m.setup.floors[0] = floorWithValues(1); }, "floor 1 değer sayısı"},
    {"FloorRepeatedX",
     [](HandMade& m) {
         m.setup.floors[0].classes = {floorClass(2)};
         m.setup.floors[0].partitionClass = {0};
         m.setup.floors[0].xs = {7, 7};
     },
     "floor X tekrarı"},
    {"ResidueType3", [](HandMade& m) { m.setup.residues[0].type = 3; }, "residue türü"},
    {"ResidueClassbook", [](HandMade& m) { m.setup.residues[0].classbook = 1; }, "residue sınıf kitabı"},
    {"ResidueBookMissing", [](HandMade& m) { m.setup.residues[0].books = {1}; }, "residue kitabı"},
    {"ResidueBookWithoutValues",
     [](HandMade& m) {
         VorbisCodebookSpec scalar;
         scalar.lengths = {1, 1};
         m.setup.codebooks.push_back(scalar);
         m.setup.residues[0].books = {1};
     },
     "residue kitabı"},
    {"MappingType", [](HandMade& m) { m.setup.mappings[0].type = 1; }, "eşleme türü"},
    {"CouplingInMono", [](HandMade& m) { m.setup.mappings[0].coupling = {{0, 0}}; }, "kanal eşleme"},
    {"CouplingSameChannel",
     [](HandMade& m) {
         m.id.channels = 2;
         m.setup.mappings[0].coupling = {{1, 1}};
     },
     "kanal eşleme"},
    {"CouplingChannelOutOfRange",
     [](HandMade& m) {
         m.id.channels = 3;
         m.setup.mappings[0].coupling = {{0, 3}};
     },
     "kanal eşleme"},
    {"MappingReserved", [](HandMade& m) { m.setup.mappings[0].reserved = 2; }, "eşleme ayrılmış alan"},
    {"SubmapMux",
     [](HandMade& m) {
         m.setup.mappings[0].submaps = 2;
         m.setup.mappings[0].mux = {2};
         m.setup.mappings[0].submapFloorResidue = {{0, 0}, {0, 0}};
     },
     "alt eşleme"},
    {"SubmapFloor", [](HandMade& m) { m.setup.mappings[0].submapFloorResidue = {{1, 0}}; }, "alt eşleme floor/residue"},
    {"SubmapResidue", [](HandMade& m) { m.setup.mappings[0].submapFloorResidue = {{0, 1}}; },
     "alt eşleme floor/residue"},
    {"ModeWindow", [](HandMade& m) { m.setup.modes[1].window = 1; }, "kip pencere/dönüşüm"},
    {"ModeTransform", [](HandMade& m) { m.setup.modes[0].transform = 1; }, "kip pencere/dönüşüm"},
    {"ModeMapping", [](HandMade& m) { m.setup.modes[1].mapping = 1; }, "kip eşlemesi"},
    {"SetupFraming", [](HandMade& m) { m.setup.framing = 0; }, "kurulum başlığı çerçeve biti"},
    {"SetupCutAtTheEnd", [](HandMade& m) { m.spoilHeaders = [](auto& h) { h[2].pop_back(); }; },
     "kurulum başlığı çerçeve biti"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VorbisHeaderErrors, ::testing::ValuesIn(kBrokenHeaders),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(VorbisHeaderTest, LimitsThatAreStillAccepted) {
    struct Row {
        const char* name;
        std::function<void(HandMade&)> change;
    };
    const Row rows[] = {
        {"eight channels", [](HandMade& m) { m.id.channels = 8; }},
        {"1000 Hz", [](HandMade& m) { m.id.sampleRate = 1000; }},
        {"200000 Hz", [](HandMade& m) { m.id.sampleRate = 200000; }},
        {"blocks 64 and 8192",
         [](HandMade& m) {
             m.id.shortExponent = 6;
             m.id.longExponent = 13;
         }},
        {"equal block sizes",
         [](HandMade& m) {
             m.id.shortExponent = 9;
             m.id.longExponent = 9;
         }},
        {"65 floor values", [](HandMade& m) { m.setup.floors[0] = floorWithValues(0); }},
        {"residue cascade in high bits",
         [](HandMade& m) {
             m.setup.residues[0].cascade = {0x81};
             m.setup.residues[0].books = {0, 0};
         }},
    };
    for (const Row& row : rows) {
        HandMade made;
        row.change(made);
        EXPECT_EQ(openError(build(made)), "(opened)") << row.name;
    }
}

TEST(VorbisHeaderTest, MissingData) {
    VorbisStream stream;
    std::string error;
    EXPECT_FALSE(stream.open(nullptr, &error));
    EXPECT_EQ(error, "Vorbis açılamadı");
    EXPECT_FALSE(stream.open(std::make_shared<const std::string>(), &error));
    EXPECT_EQ(error, "Vorbis açılamadı");
    EXPECT_FALSE(stream.open(std::make_shared<const std::string>("not an ogg file at all"), &error));
    EXPECT_EQ(error, "Vorbis başlığı eksik");
    EXPECT_FALSE(stream.open(std::make_shared<const std::string>("x")));  // no text asked for
}

}  // namespace
}  // namespace pcshell

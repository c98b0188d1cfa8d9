#include "protocol/feature/ui_info.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kStatusOpcode = 0xE9;
constexpr const char* kOtherCharacter = "UIINFO karakteri oturumla eşleşmedi.";

struct RecordSpec {
    std::uint8_t subcode = 0xA7;
    std::int32_t characterId = 7001;
    std::string name = "Ayşe";        // sent in the server code page
    std::string secondName = "Kılıç";
    bool truncated = false;
    bool trailingByte = false;
};

std::string legacy(const std::string& utf8) {
    Writer w;
    w.text(utf8);
    const Bytes& bytes = w.data();
    return std::string(bytes.begin() + 2, bytes.end());
}

Bytes message(const RecordSpec& spec) {
    Writer w;
    w.u8(kStatusOpcode).u8(spec.subcode);
    w.bytes(std::string(8, '\x5A'));
    w.u16(0x1234).u32(0xA0B0C0D0u).u32(77);
    for (std::uint16_t i = 1; i <= 7; ++i) w.u16(static_cast<std::uint16_t>(i * 100));
    w.u32(555);
    if (spec.subcode == 0xA7) {
        w.bytes(std::string(16, '\0'));
        w.u32(static_cast<std::uint32_t>(spec.characterId));
        w.writeString16(legacy(spec.name));
        w.bytes(std::string(9, '\0'));
        w.writeString16(legacy(spec.secondName));
        w.u8(0x12).u8(0x34).u8(0x56);
        w.u16(0);
    }
    w.u16(0xBEEF);
    if (spec.trailingByte) w.u8(1);
    Bytes bytes = w.take();
    if (spec.truncated) bytes.pop_back();
    return bytes;
}

struct Fixture {
    Snapshot snapshot;
    UiStatus status;
    std::map<std::string, NamedValue> names;
    Fixture() {
        snapshot.id = 7001;
        snapshot.name = "Ayşe";
    }
    bool feed(const Bytes& bytes, bool withSnapshot = true) {
        Reader reader{Bytes(bytes)};
        reader.u8();
        return readUiInfo(reader, withSnapshot ? &snapshot : nullptr, status, names, 42.5);
    }
};

TEST(UiInfoTest, LongFormFillsTheStatusRecordTimesAndNameTable) {
    Fixture f;
    ASSERT_TRUE(f.feed(message({})));
    const UiInfoRecord& info = f.status.info;
    EXPECT_TRUE(f.status.infoReceived);
    EXPECT_TRUE(info.longForm);
    EXPECT_EQ(info.headValue, 0x1234);
    EXPECT_EQ(info.valueA, 0xA0B0C0D0u);
    EXPECT_EQ(info.valueB, 77u);
    EXPECT_EQ(info.values[0], 100);
    EXPECT_EQ(info.values[6], 700);
    EXPECT_EQ(info.valueC, 555u);
    EXPECT_EQ(info.characterId, 7001);
    EXPECT_EQ(info.name, "Ayşe");
    EXPECT_EQ(info.secondName, "Kılıç");
    EXPECT_EQ(info.colour, 0xFF123456u);
    EXPECT_EQ(info.tailValue, 0xBEEF);
    // The times are the bytes 8 to 17 after the subcode.
    EXPECT_TRUE(f.status.wordReceived);
    EXPECT_TRUE(f.status.timesReceived);
    EXPECT_EQ(f.status.timeWord, 0x1234);
    EXPECT_EQ(f.status.firstTime, 0xA0B0C0D0u);
    EXPECT_EQ(f.status.secondTime, 77u);
    EXPECT_EQ(f.status.timesReceivedAt, 42.5);
    EXPECT_EQ(f.status.revision, 2u);
    ASSERT_EQ(f.names.count("Ayşe"), 1u);
    EXPECT_EQ(f.names["Ayşe"].text, "Kılıç");
    EXPECT_EQ(f.names["Ayşe"].value, 0xFF123456);
}

TEST(UiInfoTest, ShortFormHasNoCharacterAndFeedsNoTimes) {
    Fixture f;
    f.snapshot.name = "Başkası";
    ASSERT_TRUE(f.feed(message({.subcode = 0xB1})));
    EXPECT_FALSE(f.status.info.longForm);
    EXPECT_EQ(f.status.info.colour, UiInfoRecord::kNoColour);
    EXPECT_EQ(f.status.info.tailValue, 0xBEEF);
    EXPECT_FALSE(f.status.timesReceived);
    EXPECT_TRUE(f.names.empty());
    EXPECT_EQ(f.status.revision, 1u);
}

TEST(UiInfoTest, OtherSubcodesAreLeftUnread) {
    Fixture f;
    Reader reader{Bytes{kStatusOpcode, 0xB2, 0, 0}};
    reader.u8();
    EXPECT_FALSE(readUiInfo(reader, &f.snapshot, f.status, f.names, 1.0));
    EXPECT_EQ(reader.position(), 1u);
    EXPECT_EQ(f.status.revision, 0u);
}

TEST(UiInfoTest, RefusedRecordsChangeNothing) {
    struct Case {
        const char* what;
        RecordSpec spec;
        bool withSnapshot;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"another character's name", {.name = "Ayse"}, true, kOtherCharacter},
        {"another character's number", {.characterId = 7002}, true, kOtherCharacter},
        {"cut short", {.truncated = true}, true, "Eksik protokol paketi."},
        {"short form cut short", {.subcode = 0xB1, .truncated = true}, false, "Eksik protokol paketi."},
        {"name over 40 bytes", {.name = std::string(41, 'a')}, false, "Invalid text length; the protocol may not match."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.names["Ayşe"] = NamedValue{"eski", 1};
        QV_EXPECT_PROTOCOL_ERROR(f.feed(message(c.spec), c.withSnapshot), c.error, 0);
        EXPECT_FALSE(f.status.infoReceived);
        EXPECT_FALSE(f.status.timesReceived);
        EXPECT_EQ(f.status.revision, 0u);
        ASSERT_EQ(f.names.size(), 1u);
        EXPECT_EQ(f.names["Ayşe"].text, "eski");
    }
}

TEST(UiInfoTest, TrailingBytesAreOnlyNoted) {
    Fixture f;
    EXPECT_TRUE(f.feed(message({.trailingByte = true})));
    EXPECT_EQ(f.status.info.tailValue, 0xBEEF);
}

TEST(UiInfoTest, TimesNeedNineteenBytesAfterTheOpcode) {
    UiStatus status;
    Bytes bytes(19, 0);
    bytes[0] = kStatusOpcode;
    bytes[1] = 0xA7;
    {
        Reader reader{Bytes(bytes)};
        reader.u8();
        EXPECT_FALSE(readUiInfoTimes(reader, status, 3.0));
        EXPECT_FALSE(status.timesReceived);
    }
    bytes.push_back(0x02);   // the last byte of the second time
    Reader reader{Bytes(bytes)};
    reader.u8();
    EXPECT_TRUE(readUiInfoTimes(reader, status, 3.0));
    EXPECT_EQ(reader.position(), 1u);
    EXPECT_EQ(status.secondTime, 0x02000000u);
    EXPECT_EQ(status.revision, 1u);
}

}  // namespace
}  // namespace qv::core::protocol

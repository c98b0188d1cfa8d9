#include "protocol/login/takeover_question.h"

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

Reader question(std::uint8_t version, std::uint32_t number, const std::string& device, bool extra = false) {
    Writer w;
    w.u8(version).u32(number).writeString16(device);
    if (extra) w.u8(0);
    return Reader(w.take());
}

TEST(TakeoverQuestionTest, ReadsNumberAndDevice) {
    auto reader = question(1, 77, "Ofis PC");
    const auto q = readTakeoverQuestion(reader);
    EXPECT_EQ(q.confirmation, 77u);
    EXPECT_EQ(q.deviceName, "Ofis PC");
}

TEST(TakeoverQuestionTest, RefusesChangedOrBrokenQuestions) {
    struct Case { Reader reader; std::string error; };
    Case cases[] = {
        {question(2, 77, "PC"), "The session confirmation changed. Log in again."},
        {question(1, 0, "PC"), "Invalid session confirmation."},
        {question(1, 5, std::string(22, 'd')), "Invalid text length; the protocol may not match."},
        {question(1, 5, "PC", true), "0x01 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
    };
    for (auto& c : cases) QV_EXPECT_PROTOCOL_ERROR(readTakeoverQuestion(c.reader), c.error, 0);
}

}  // namespace
}  // namespace qv::core::protocol

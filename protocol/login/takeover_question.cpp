#include "protocol/login/takeover_question.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kQuestionVersion = 1;
constexpr std::size_t kMaxDeviceName = 21;

}  // namespace

TakeoverQuestion readTakeoverQuestion(Reader& reader) {
    if (reader.u8() != kQuestionVersion)
        throw ProtocolError("The session confirmation changed. Log in again.", ProtocolError::kMalformed);
    TakeoverQuestion question;
    question.confirmation = reader.u32();
    if (question.confirmation == 0)
        throw ProtocolError("Invalid session confirmation.", ProtocolError::kMalformed);
    question.deviceName = reader.text(kMaxDeviceName);
    reader.expectEnd();
    return question;
}

}  // namespace qv::core::protocol

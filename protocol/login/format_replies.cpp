#include "protocol/login/format_replies.h"

#include <cstdint>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/formats.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kAnswerHead = 3;

constexpr std::uint8_t kItemOriginFormat = 4;
constexpr std::uint8_t kItemContextFormat = 1;
constexpr std::uint8_t kMailIdFormat = 1;

struct FormatAnswer {
    std::uint8_t accepted;
    std::uint8_t format;
    std::uint8_t reason;
};

FormatAnswer readAnswer(Reader& reader) {
    FormatAnswer answer{};
    answer.accepted = reader.u8();
    answer.format = reader.u8();
    answer.reason = reader.u8();
    reader.expectEnd();
    return answer;
}

void requireAccepted(Reader& reader, std::uint8_t format, const char* refusal) {
    const FormatAnswer answer = readAnswer(reader);
    if (answer.accepted != 1 || answer.format != format || answer.reason != 0)
        throw ProtocolError(refusal, ProtocolError::kSessionEnded);
}

}  // namespace

bool readItemContextFormatReply(Reader& reader) {
    Reader head = reader;
    head.setPosition(0);
    if (!head.nextIs(op::kExtended) || !head.nextIs(ext::kFormats, 1) || !head.nextIs(formats::kItemContextFormat, 2))
        return false;
    reader.setPosition(kAnswerHead);
    requireAccepted(reader, kItemContextFormat, "The server did not accept the item context format.");
    return true;
}

void readMailIdFormatReply(Reader& reader) {
    requireAccepted(reader, kMailIdFormat, "The server did not accept the mail item ID format.");
}

void readItemOriginFormatReply(Reader& reader) {
    const FormatAnswer answer = readAnswer(reader);
    if (answer.accepted == 1 && answer.format == kItemOriginFormat && answer.reason == 0) return;
    if (answer.accepted == 0 && answer.format == kItemOriginFormat && (answer.reason == 1 || answer.reason == 2))
        throw ProtocolError("The server did not accept the item origin format.", ProtocolError::kSessionEnded);
    throw ProtocolError("Invalid item origin format reply.", ProtocolError::kMalformed);
}

}  // namespace qv::core::protocol

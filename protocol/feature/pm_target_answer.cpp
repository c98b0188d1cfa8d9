#include "protocol/feature/pm_target_answer.h"

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kAnswerSubcode = 1;
constexpr std::size_t kMaxName = 20;
constexpr std::uint64_t kUnusedAfterName = 2;

}  // namespace

std::optional<PmTargetAnswer> readPmTargetAnswer(Reader& reader, std::uint8_t subcode) {
    if (subcode != kAnswerSubcode) return std::nullopt;
    PmTargetAnswer answer;
    answer.status = static_cast<std::int16_t>(reader.u16());
    if (answer.status == 1 || answer.status == -1) {
        answer.name = ensureUtf8(reader.text(kMaxName));
        reader.skip(kUnusedAfterName);
    }
    answer.privacy = reader.u8();
    reader.expectEnd();
    if (answer.privacy == PmTargetAnswer::kBlockedPrivacy && answer.status != -1) {
        throw ProtocolError("Invalid PM privacy reply", ProtocolError::kMalformed);
    }
    return answer;
}

}  // namespace qv::core::protocol

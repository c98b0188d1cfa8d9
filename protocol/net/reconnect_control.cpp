#include "protocol/net/reconnect_control.h"

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/secure/wipe_guard.h"
#include "protocol/net/channel.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;

constexpr std::uint8_t kResultToken = 3;
constexpr std::uint8_t kResultReplaced = 2;
constexpr std::size_t kMaxReasonLength = 512;
constexpr std::size_t kMaxTokenLength = 256;

constexpr const char* kSessionClosedText = "The server closed the session.";
constexpr const char* kCannotReconnect =
    "The session cannot reconnect or was replaced by another login. Log in again.";
constexpr const char* kBadToken = "Invalid reconnect token packet.";
constexpr const char* kBadReply = "Invalid reconnect reply.";

}  // namespace

int readReconnectControl(const std::vector<std::uint8_t>& payload, const std::shared_ptr<ReconnectContext>& context,
                         Channel& channel) {
    if (payload.size() < 2 || payload[0] != protocol::op::kExtended ||
        (payload[1] != protocol::ext::kReconnectReply && payload[1] != protocol::ext::kSessionClosed)) {
        return kNotReconnectControl;
    }
    std::vector<std::uint8_t> copy(payload);
    protocol::Reader reader(std::move(copy));
    reader.skip(2);

    if (payload[1] == protocol::ext::kSessionClosed) {
        if (context) context->clear();
        const std::string reason = reader.text(kMaxReasonLength);
        reader.expectEnd();
        throw ProtocolError(reason.empty() ? std::string(kSessionClosedText) : ensureUtf8(reason),
                            ProtocolError::kSessionEnded);
    }

    const std::uint8_t result = reader.u8();
    if (result == kResultToken) {
        const std::uint16_t length = reader.u16();
        const bool valid = length >= 1 && length <= kMaxTokenLength && length == reader.remaining();
        std::vector<std::uint8_t> token(valid ? length : 0);
        if (valid) reader.read(token.data(), length);
        // The packet and the copy hold the token: both go whatever happens.
        std::vector<std::uint8_t> parsed = reader.release();
        const WipeGuard wipeParsed(parsed), wipeToken(token);
        if (!valid) throw ProtocolError(kBadToken, ProtocolError::kMalformed);
        if (context) {
            context->setToken(token);
        } else {
            channel.storePendingReconnectToken(token);
        }
        return kResultToken;
    }
    reader.expectEnd();
    if (result == kResultReplaced) {
        if (context) context->clear();
        throw ProtocolError(kCannotReconnect, ProtocolError::kSessionEnded);
    }
    if (result > kResultToken) throw ProtocolError(kBadReply, ProtocolError::kMalformed);
    return result;
}

}  // namespace qv::core::net

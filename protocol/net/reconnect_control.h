#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::core::net {

class Channel;
class ReconnectContext;

inline constexpr int kNotReconnectControl = -1;

// The reconnect-control packets that may arrive on any login reply and any
// world packet: 0xE9 0xED carries a reconnect token (result 3) or says the
// session cannot reconnect; 0xE9 0xF7 ends the session with a reason.
// Returns -1 for any other payload, else the control result (0, 1 or 3);
// throws ProtocolError for a malformed packet (code 0) or an ended session
// (code 5). A token goes to the context when there is one, otherwise it is
// parked in the channel until a context is attached.
int readReconnectControl(const std::vector<std::uint8_t>& payload, const std::shared_ptr<ReconnectContext>& context,
                         Channel& channel);

}  // namespace qv::core::net

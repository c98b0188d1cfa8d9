#include "protocol/feature/friend_entry.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr const char* kInvalidFriend = "Invalid friend entry";

[[noreturn]] void invalid() { throw ProtocolError(kInvalidFriend, ProtocolError::kMalformed); }

}  // namespace

FriendEntry readFriendEntry(Reader& reader) {
    FriendEntry entry;
    try {
        entry.name = reader.text(FriendEntry::kMaxName);
    } catch (const ProtocolError&) {
        invalid();
    }
    if (entry.name.empty()) invalid();
    entry.number = reader.u32();
    entry.status = reader.u8();
    if (entry.status != 0 && entry.status != 1 && entry.status != 3) invalid();
    return entry;
}

}  // namespace qv::core::protocol

#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qv::core {

class ItemContext;
class OriginContainer;
struct Snapshot;

namespace protocol {
class Reader;
}

struct ItemContextEntry {
    std::uint8_t slot = 0;
    std::int32_t itemId = 0;   // must equal the item number at `slot`
    std::int64_t serial = 0;
    bool hasOrigin = false;    // false: the slot is only unbound
    std::string firstText;
    std::string secondText;
    std::int64_t uid = 0;      // letters only: the id of the letter at `slot`
};

// A letter as the letter check sees it: its id and the number of the item
// attached to it (0 for none).
struct LetterItemRef {
    std::uint64_t id = 0;
    std::int64_t itemNumber = 0;
};

// One decoded item-context reply. Every check throws the item-context
// mismatch error; nothing is changed before all checks of a call passed.
struct ItemContextReply {
    static constexpr std::int32_t kLetterKind = 9;
    static constexpr std::size_t kMinRequestBytes = 3;
    static constexpr std::size_t kMaxRequestBytes = 16384;
    static constexpr std::size_t kMaxLetters = 127;

    std::int32_t kind = 0;
    std::int32_t side = 0;
    bool replaceAll = false;
    std::uint64_t sessionValue = 0;
    std::int32_t zone = 0;
    std::int32_t characterId = 0;
    std::uint32_t requestValue = 0;
    std::int32_t requestToken = 0;
    std::vector<std::uint8_t> request;   // the request packet the reply refers to
    std::vector<ItemContextEntry> entries;

    // The reply's own contract: kind 6 to 9, side 0 or 1, a non-zero session
    // value, a request value of 16 bits and a request of 3 to 16384 bytes.
    void checkContract() const;

    // The letter check against the listed letters.
    void checkLetters(std::span<const LetterItemRef> letters) const;

    // Checks every entry against the container, then binds the origins into
    // the reply's side of the slot table and sets them on the items.
    void applyTo(ItemContext& context, OriginContainer& container) const;
};

// A state's inbound handler as the replay calls it.
using PacketAccept = std::function<bool(int opcode, protocol::Reader&, Snapshot&, double serverTime)>;

// Runs the stored request through a scratch state's handler: the handler must
// consume it and read it to its end.
void replayStoredRequest(const ItemContextReply& reply, const PacketAccept& accept, Snapshot& snapshot,
                         double serverTime);

}  // namespace qv::core

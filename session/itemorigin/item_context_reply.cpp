#include "session/itemorigin/item_context_reply.h"

#include <memory>
#include <set>

#include "protocol/feature/item_context_mismatch.h"
#include "protocol/wire/reader.h"
#include "session/itemorigin/item_context.h"
#include "session/itemorigin/item_origin.h"
#include "session/itemorigin/origin_container.h"

namespace qv::core {
namespace {

constexpr std::int32_t kFirstKind = 6;
constexpr std::int32_t kLastKind = 9;
constexpr std::uint32_t kMaxRequestValue = 0xFFFF;
constexpr std::size_t kListFlagIndex = 3;
constexpr std::size_t kListCountIndex = 4;
constexpr std::uint8_t kRequestListsItems = 1;
constexpr std::uint64_t kMaxLetterId = 0xFFFFFFFFull;

void require(bool condition) {
    if (!condition) protocol::itemContextMismatch();
}

}  // namespace

void ItemContextReply::checkContract() const {
    require(kind >= kFirstKind && kind <= kLastKind);
    require(side == 0 || side == 1);
    require(sessionValue != 0);
    require(requestValue <= kMaxRequestValue);
    require(request.size() >= kMinRequestBytes && request.size() <= kMaxRequestBytes);
}

void ItemContextReply::checkLetters(std::span<const LetterItemRef> letters) const {
    checkContract();
    require(kind == kLetterKind && letters.size() <= kMaxLetters);
    // A request of three bytes has no list flag: it listed nothing.
    const bool listsItems = request.size() > kListFlagIndex && request[kListFlagIndex] == kRequestListsItems;
    if (!listsItems) {
        require(entries.empty() && letters.empty());
        return;
    }
    require(request.size() > kListCountIndex && request[kListCountIndex] == letters.size());
    std::set<std::uint64_t> ids;
    for (const LetterItemRef& letter : letters) {
        require(letter.id >= 1 && letter.id <= kMaxLetterId && ids.insert(letter.id).second);
    }
    std::vector<bool> marked(letters.size(), false);
    for (const ItemContextEntry& entry : entries) {
        require(entry.slot < letters.size());
        const LetterItemRef& letter = letters[entry.slot];
        require(static_cast<std::uint64_t>(entry.uid) == letter.id && entry.itemId == letter.itemNumber);
        marked[entry.slot] = true;
    }
    for (std::size_t i = 0; i < letters.size(); ++i) require(marked[i] == (letters[i].itemNumber != 0));
}

void ItemContextReply::applyTo(ItemContext& context, OriginContainer& container) const {
    const std::size_t count = container.count();
    std::vector<bool> marked(count, false);
    for (const ItemContextEntry& entry : entries) {
        // Slots beyond the table could be released only half-way through the
        // apply, so they fail here with the other checks.
        require(entry.slot < count && entry.slot < ItemContext::kSlots);
        require(entry.itemId == container.itemNumber(entry.slot));
        marked[entry.slot] = true;
    }
    require(side == 0 || side == 1);
    if (replaceAll) {
        for (std::size_t i = 0; i < count; ++i) require(marked[i] == (container.itemNumber(i) != 0));
        context.clearBag(side);
        for (std::size_t i = 0; i < count; ++i) container.setOrigin(i, nullptr);
    }
    for (const ItemContextEntry& entry : entries) {
        context.release(side, entry.slot);
        if (!entry.hasOrigin) {
            container.setOrigin(entry.slot, nullptr);
            continue;
        }
        auto origin = std::make_shared<ItemOriginData>();
        origin->itemId = entry.itemId;
        origin->serial = entry.serial;
        origin->firstText = entry.firstText;
        origin->secondText = entry.secondText;
        origin->owner = context.bind(side, entry.slot);
        container.setOrigin(entry.slot, std::move(origin));
    }
}

void replayStoredRequest(const ItemContextReply& reply, const PacketAccept& accept, Snapshot& snapshot,
                         double serverTime) {
    protocol::Reader reader(std::vector<std::uint8_t>(reply.request));
    const int opcode = reader.u8();
    if (!accept(opcode, reader, snapshot, serverTime)) protocol::itemContextMismatch();
    reader.expectEnd();
}

}  // namespace qv::core

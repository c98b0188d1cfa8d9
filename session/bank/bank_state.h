#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"
#include "protocol/opcodes/world.h"

namespace qv::core {

struct Snapshot;
struct StateServices;

namespace protocol {
class Reader;
}

// Where an item of a bank move sits: an inventory index or a slot of the
// open bank.
struct BankLocation {
    enum class Area : std::uint8_t { kNone, kInventory, kBank };
    Area area = Area::kNone;
    std::int32_t index = -1;

    bool operator==(const BankLocation&) const = default;
};

// The move the bank panel asked for and waits to see confirmed.
struct BankMove {
    std::int32_t subOpcode = 0;
    std::int32_t kind = 0;             // 2 deposit, 3 withdraw, other: move
    BankLocation source;
    BankLocation target;
    std::int64_t amount = 0;
    std::int64_t itemId = 0;           // 900000000 for Dora
    std::uint64_t expectedZell = 0;    // the snapshot's Dora when the move was asked
    bool compareWhole = false;         // compare the items whole, not field by field
    std::shared_ptr<const Item> sourceItem;
    std::shared_ptr<const Item> targetItem;
};

// The last move the server answered, for the panel.
struct BankMoveSummary {
    std::int64_t counter = 0;
    std::int32_t kind = 0;
    BankLocation source;
    std::int32_t result = 0;
    std::int64_t amount = 0;
    std::int64_t itemId = 0;
    bool needsRelog = false;
    std::int64_t bankZell = 0;
    std::uint64_t zell = 0;
};

// The item banks: the warehouse (0x45), the VIP bank (0x8B, password and key
// protected) and the remote bank (0xD1).
class BankState {
public:
    static constexpr std::int64_t kDoraItemId = 900000000;
    static constexpr std::size_t kVipSlots = 48;
    static constexpr std::size_t kBankSlots = 192;

    explicit BankState(SendFunction sendFunction);

    // Takes every packet of the three bank opcodes; false for all others.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    std::shared_ptr<const Item> locateItem(const Snapshot& snapshot, const BankLocation& location) const;
    void storeItem(Snapshot& snapshot, const BankLocation& location, std::shared_ptr<const Item> item);
    // Asks for the VIP bank's item list and waits for it.
    void requestVipList(int opcode, std::uint32_t npc, double serverTime);

    BankMoveSummary lastMove;
    std::function<void()> onNotice = [] {};
    const StateServices* services;
    SendFunction send;
    std::int32_t bankOpcode = protocol::op::kWarehouse;
    std::int32_t npcId = 0;
    std::int32_t ignoredNotices = 0;
    bool opened = false;
    bool passwordRequired = false;
    bool hasPassword = false;
    bool keyFlag = false;
    bool needsRelog = false;
    std::int64_t bankZell = 0;
    std::uint32_t keyExpiry = 0;
    std::int32_t listValue = 0;
    bool remoteFlag = false;
    std::string statusText;
    std::vector<std::shared_ptr<const Item>> items;
    std::optional<BankMove> pendingMove;
    double requestTime = 0.0;
    bool keyConsumes = false;
    std::int32_t pendingOp = 0;
    std::int32_t keyIndex = -1;
    Item keyItem;
    std::int64_t revision = 0;

private:
    struct ItemList;

    void applyList(int opcode, ItemList list);
    void acceptPassword(int opcode, int result, protocol::Reader& reader);
    void applyKeyUse(Snapshot& snapshot, bool flag, std::uint32_t value);
    void settleMove(int result, Snapshot& snapshot);
    bool moveDora(const BankMove& move, Snapshot& snapshot);
    bool moveItem(const BankMove& move, Snapshot& snapshot);
    void settleOperation(int opcode, int subOpcode, int result, double serverTime);
    void refuse(const std::string& text);
    void requestList(int opcode, std::uint32_t npc, double serverTime);
};

}  // namespace qv::core

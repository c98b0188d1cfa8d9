#include "session/bank/bank_state.h"

#include <utility>

#include "core/diag/log.h"
#include "core/snapshot/snapshot.h"
#include "core/text/format.h"
#include "protocol/feature/item_record.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

constexpr int kListSub = 1;
constexpr int kKeySub = 6;
constexpr int kAddPasswordSub = 8;
constexpr int kRemovePasswordSub = 9;
constexpr int kChangePasswordSub = 10;
constexpr int kPasswordSub = 11;
constexpr int kNoticeSub = 16;
constexpr int kFirstRemoteMoveSub = 2;
constexpr int kLastRemoteMoveSub = 5;
constexpr int kOk = 1;
constexpr int kDeposit = 2;
constexpr int kWithdraw = 3;
constexpr int kWarehouseZoneFee = 2;
constexpr int kKeyAlreadyActive = 12;
constexpr int kRemoteNeedsKey = 21;
constexpr int kFirstKeySlot = 14;
constexpr int kLastKeySlot = 41;
constexpr std::uint64_t kVipHeaderPadding = 11;
constexpr std::int32_t kMoveLineStyle = 2;

constexpr const char* kCompleted = "Completed";
constexpr const char* kEnterPassword = "Enter the VIP bank password";
constexpr const char* kPasswordRefused = "Password not accepted";
constexpr const char* kKeyUnknown = "The VIP key result is unknown; log in again to check";
constexpr const char* kDoraChanged = "Your Dora changed. Log in again to check.";
constexpr const char* kItemChanged = "The item state changed. Log in again to check safely.";
constexpr const char* kKeyActivated = "VIP bank key activated";
constexpr const char* kActionCompleted = "Bank action completed";
constexpr const char* kKeyKept = "Your VIP bank key is already active; the new key was kept";
constexpr const char* kRemoteNeedsKeyText = "Remote VIP bank needs an active key. Visit a warehouse NPC.";
constexpr const char* kZoneFeeText = "Opening the bank in this zone costs 10,000 Dora";

std::string actionRejected(int result) {
    return "Bank action rejected (" + std::to_string(result) + "); check access, the item and free slots";
}

std::string accessRejected(int result) {
    return "Bank access/action rejected (" + std::to_string(result) +
           "); check permission, distance and bank requirements";
}

const char* keyRefusal(int result) {
    switch (result) {
        case 3: return "Finish trading before using a VIP bank key.";
        case 4: return "Close your merchant before using a VIP bank key.";
        case 5: return "Stop mining before using a VIP bank key.";
        case 6: return "Stop fishing before using a VIP bank key.";
        case 7: return "Stop Diviv before using a VIP bank key.";
        case 8: return "VIP bank keys cannot be used during Dizedivura War.";
        case 12: return "Your active VIP bank key already lasts at least as long. The new key was kept.";
        case 13: return "Your VIP bank has more than 30 days remaining. The new key was kept.";
        default: return nullptr;
    }
}

bool sameFields(const Item& a, const Item& b) {
    return a.id == b.id && a.count == b.count && a.durability == b.durability && a.flag == b.flag &&
           a.extra == b.extra && a.serial == b.serial && a.tailValue == b.tailValue && a.serialText == b.serialText;
}

bool sameItem(const std::shared_ptr<const Item>& now, const std::shared_ptr<const Item>& recorded, bool whole) {
    if (!now || !recorded) return now == recorded;
    if (!sameFields(*now, *recorded)) return false;
    return !whole || (now->row == recorded->row && now->origin == recorded->origin);
}

}  // namespace

struct BankState::ItemList {
    std::vector<std::shared_ptr<const Item>> items;
    std::int64_t zell = 0;
    bool hasPassword = false;
    bool keyFlag = false;
    std::uint32_t keyExpiry = 0;
    std::int32_t listValue = 0;
};

BankState::BankState(SendFunction sendFunction)
    : services(&StateServices::defaults()), send(std::move(sendFunction)), items(kBankSlots) {}

bool BankState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    if (opcode != protocol::op::kWarehouse && opcode != protocol::op::kVipBank && opcode != protocol::op::kRemoteBank) return false;
    const int sub = reader.u8();
    if (opcode == protocol::op::kWarehouse && sub == kNoticeSub) {
        ++ignoredNotices;
        return true;
    }
    const int result = reader.u8();

    if (sub == kListSub && result == kOk) {
        // Every row is read before anything changes.
        ItemList list;
        const std::size_t slots = opcode == protocol::op::kVipBank ? kVipSlots : kBankSlots;
        if (opcode == protocol::op::kVipBank) {
            list.hasPassword = reader.u8() != 0;
            list.keyFlag = reader.u8() != 0;
            list.keyExpiry = reader.u32();
            list.listValue = static_cast<std::int32_t>(reader.u32());
            reader.skip(kVipHeaderPadding);
        } else {
            list.zell = reader.u32();
        }
        list.items.reserve(slots);
        for (std::size_t i = 0; i < slots; ++i) list.items.push_back(protocol::readBankItem(reader));
        reader.noteEnd();
        if (opcode == bankOpcode && (pendingOp == kListSub || pendingOp == kPasswordSub)) applyList(opcode, std::move(list));
        return true;
    }
    if (opcode == protocol::op::kVipBank && sub == kPasswordSub) {
        acceptPassword(opcode, result, reader);
        return true;
    }
    if (opcode != bankOpcode) {
        reader.noteEnd();
        return true;
    }
    if (opcode == protocol::op::kVipBank && sub == kKeySub && result == kOk && pendingOp == kKeySub) {
        const bool flag = reader.u8() != 0;
        const std::uint32_t value = reader.u32();
        reader.noteEnd();
        applyKeyUse(snapshot, flag, value);
    } else {
        reader.noteEnd();
    }
    if (pendingMove && pendingMove->subOpcode == sub) settleMove(result, snapshot);
    if (pendingOp != 0 && sub == pendingOp) settleOperation(opcode, sub, result, serverTime);
    if (opcode == protocol::op::kRemoteBank && sub >= kFirstRemoteMoveSub && sub <= kLastRemoteMoveSub && !needsRelog) {
        requestList(protocol::op::kRemoteBank, static_cast<std::uint32_t>(npcId), serverTime);
    }
    return true;
}

void BankState::applyList(int opcode, ItemList list) {
    items = std::move(list.items);
    listValue = list.listValue;
    bankZell = opcode == protocol::op::kVipBank ? 0 : list.zell;
    hasPassword = list.hasPassword;
    keyFlag = list.keyFlag;
    keyExpiry = list.keyExpiry;
    opened = true;
    passwordRequired = false;
    pendingOp = 0;
    statusText.clear();
    ++revision;
}

void BankState::acceptPassword(int opcode, int result, protocol::Reader& reader) {
    if (opcode != bankOpcode) {
        reader.noteEnd();
        return;
    }
    const bool oneByteLeft = reader.remaining() == 1;
    const bool opensWithoutPassword = result == kOk && oneByteLeft && reader.u8() == 0;
    reader.noteEnd();
    passwordRequired = !opensWithoutPassword;
    if (opensWithoutPassword) {
        pendingOp = kPasswordSub;
    } else {
        pendingOp = 0;
        if (result == kOk) {
            statusText = kEnterPassword;
        } else {
            refuse(kPasswordRefused);
        }
    }
    ++revision;
}

void BankState::applyKeyUse(Snapshot& snapshot, bool flag, std::uint32_t value) {
    keyExpiry = value;
    keyFlag = flag;
    const bool keySlot = keyIndex >= kFirstKeySlot && keyIndex <= kLastKeySlot;
    const std::shared_ptr<const Item> key = keySlot ? snapshot.items[keyIndex] : nullptr;
    if (key && sameFields(*key, keyItem)) {
        if (keyConsumes && key->count > 1) {
            auto rest = std::make_shared<Item>(*key);
            --rest->count;
            snapshot.items[keyIndex] = std::move(rest);
        } else {
            snapshot.items[keyIndex].reset();
        }
        ++snapshot.itemsRevision;
    } else {
        needsRelog = true;
        refuse(kKeyUnknown);
    }
    ++revision;
}

void BankState::settleMove(int result, Snapshot& snapshot) {
    const BankMove move = std::move(*pendingMove);
    pendingMove.reset();
    ++revision;
    if (result != kOk) {
        refuse(actionRejected(result));
    } else {
        const bool settled = move.itemId == kDoraItemId ? moveDora(move, snapshot) : moveItem(move, snapshot);
        if (settled) {
            statusText = kCompleted;
            std::string line = move.itemId == kDoraItemId ? text::formatGrouped(move.amount, ',') + " Dora"
                                                          : services->describeItems(move.itemId, move.amount);
            line += move.kind == kDeposit    ? " deposited to the bank"
                    : move.kind == kWithdraw ? " withdrawn from the bank"
                                             : " moved";
            services->addSystem(line, StateServices::kItemColour, kMoveLineStyle, static_cast<std::int32_t>(-move.itemId));
        }
    }
    lastMove = BankMoveSummary{lastMove.counter + 1, move.kind,  move.source, result,
                               move.amount,          move.itemId, needsRelog, bankZell, snapshot.zell};
}

bool BankState::moveDora(const BankMove& move, Snapshot& snapshot) {
    const auto amount = static_cast<std::uint64_t>(move.amount);
    // A total that cannot hold the amount is as unknown as a changed one.
    const bool fits = move.amount > 0 && (move.kind == kDeposit   ? snapshot.zell >= amount
                                          : move.kind == kWithdraw ? bankZell >= move.amount
                                                                   : false);
    if (snapshot.zell != move.expectedZell || !fits) {
        needsRelog = true;
        refuse(kDoraChanged);
        return false;
    }
    if (move.kind == kDeposit) {
        bankZell += move.amount;
        snapshot.zell -= amount;
    } else {
        bankZell -= move.amount;
        snapshot.zell += amount;
    }
    return true;
}

bool BankState::moveItem(const BankMove& move, Snapshot& snapshot) {
    const std::shared_ptr<const Item> source = locateItem(snapshot, move.source);
    const std::shared_ptr<const Item> target = locateItem(snapshot, move.target);
    const bool unchanged = sameItem(source, move.sourceItem, move.compareWhole) &&
                           sameItem(target, move.targetItem, move.compareWhole);
    // The amount must come out of the recorded source, or the result is unknown.
    if (!unchanged || !source || move.amount <= 0 || move.amount > source->count ||
        move.target.area == BankLocation::Area::kNone || move.target == move.source) {
        needsRelog = true;
        refuse(kItemChanged);
        return false;
    }
    auto moved = std::make_shared<Item>(*source);
    moved->count = (target ? target->count : 0) + static_cast<std::int32_t>(move.amount);
    std::shared_ptr<const Item> rest;
    if (source->count > move.amount) {
        auto left = std::make_shared<Item>(*source);
        left->count -= static_cast<std::int32_t>(move.amount);
        rest = std::move(left);
    }
    storeItem(snapshot, move.target, std::move(moved));
    storeItem(snapshot, move.source, std::move(rest));
    if (!onNotice) {
        reportEmptyCallback("BankState::onNotice");
    } else {
        onNotice();
    }
    return true;
}

void BankState::settleOperation(int opcode, int subOpcode, int result, double serverTime) {
    pendingOp = 0;
    bool consumedKey = false;
    if (subOpcode == kKeySub) consumedKey = std::exchange(keyConsumes, false);
    if (subOpcode >= kAddPasswordSub && subOpcode <= kChangePasswordSub) remoteFlag = false;
    ++revision;
    if (result == kOk) {
        if (subOpcode == kAddPasswordSub || subOpcode == kChangePasswordSub) hasPassword = true;
        if (subOpcode == kRemovePasswordSub) hasPassword = false;
        statusText = kCompleted;
        if (!needsRelog) {
            services->addSystem(subOpcode == kKeySub ? kKeyActivated : kActionCompleted, StateServices::kConfirmColour,
                                0, 0);
            if (subOpcode == kKeySub && consumedKey) requestVipList(protocol::op::kVipBank, 0, serverTime);
        }
        return;
    }
    if (subOpcode == kKeySub && opcode == protocol::op::kVipBank) {
        if (result == kKeyAlreadyActive && consumedKey) {
            services->addSystem(kKeyKept, StateServices::kGoldColour, 0, 0);
            requestVipList(protocol::op::kVipBank, 0, serverTime);
            return;
        }
        if (const char* text = keyRefusal(result)) {
            refuse(text);
            return;
        }
    }
    if (subOpcode == kListSub && result == kRemoteNeedsKey && opcode == protocol::op::kVipBank) {
        refuse(kRemoteNeedsKeyText);
    } else if (subOpcode == kListSub && result == kWarehouseZoneFee && opcode == protocol::op::kWarehouse) {
        refuse(kZoneFeeText);
    } else {
        refuse(accessRejected(result));
    }
}

void BankState::refuse(const std::string& text) {
    statusText = text;
    services->addSystem(text, StateServices::kRefusalColour, 0, 0);
}

std::shared_ptr<const Item> BankState::locateItem(const Snapshot& snapshot, const BankLocation& location) const {
    const auto index = static_cast<std::size_t>(location.index);
    if (location.index < 0) return nullptr;
    if (location.area == BankLocation::Area::kInventory && index < snapshot.items.size()) return snapshot.items[index];
    if (location.area == BankLocation::Area::kBank && index < items.size()) return items[index];
    return nullptr;
}

void BankState::storeItem(Snapshot& snapshot, const BankLocation& location, std::shared_ptr<const Item> item) {
    const auto index = static_cast<std::size_t>(location.index);
    if (location.index < 0) return;
    if (location.area == BankLocation::Area::kInventory && index < snapshot.items.size()) {
        snapshot.items[index] = std::move(item);
        ++snapshot.itemsRevision;
    } else if (location.area == BankLocation::Area::kBank && index < items.size()) {
        items[index] = std::move(item);
    }
}

void BankState::requestVipList(int opcode, std::uint32_t npc, double serverTime) {
    requestList(opcode, npc, serverTime);
}

void BankState::requestList(int opcode, std::uint32_t npc, double serverTime) {
    pendingOp = kListSub;
    requestTime = serverTime;
    protocol::Writer writer;
    writer.u8(static_cast<std::uint8_t>(opcode)).u8(kListSub).u32(npc);
    send(writer.take());
}

}  // namespace qv::core

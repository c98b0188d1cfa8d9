#include "session/loot/auto_loot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/items/item_catalog.h"
#include "assets/items/item_row.h"
#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::int64_t kMaxBoxId = 2100000000;
constexpr std::size_t kPositionRecordFloats = 8;
constexpr std::size_t kBoxSlotsUnknown = 12;
constexpr std::size_t kNoContentsSlots = 8;
constexpr std::uint64_t kContentRowSize = 6;
constexpr std::size_t kFirstBagSlot = 14;
constexpr std::uint8_t kLastBagSlot = 27;
constexpr std::uint8_t kNoInventorySlot = 255;
constexpr std::uint16_t kMaxPartyBoxSlot = 11;
constexpr std::size_t kMaxNameBytes = 255;

constexpr std::uint8_t kContentsListed = 1;

constexpr int kRefusedRights = 0;
constexpr int kOwnItem = 1;
constexpr int kOwnDora = 2;
constexpr int kPartyItem = 3;
constexpr int kGivenToParty = 4;
constexpr int kOwnItemB = 5;
constexpr int kRefusedWeight = 6;
constexpr int kRefusedInventory = 7;

constexpr const char* kBadContents = "Invalid loot box contents";
constexpr const char* kBadPartySlot = "Invalid loot box slot";
constexpr const char* kSlotOutsideContents = "The loot slot is outside the box contents";
constexpr const char* kBadItemReply = "Invalid loot item reply";
constexpr const char* kBadResult = "Invalid loot result";

std::int32_t saturatingInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool hasContents(const std::shared_ptr<AutoLoot::Bundle>& box) {
    return box != nullptr && box->itemIds.has_value();
}

}  // namespace

AutoLoot::AutoLoot(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool AutoLoot::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    switch (opcode) {
        case protocol::op::kLootBoxDropped: readDrop(reader, serverTime); return true;
        case protocol::op::kLootBoxContents: readContents(reader); return true;
        case protocol::op::kLootResult: readResult(reader, snapshot); return true;
        default: return false;
    }
}

std::shared_ptr<AutoLoot::Bundle> AutoLoot::findBox(std::int64_t boxId) const {
    for (const auto& [id, box] : boxes) {
        if (id == boxId) return box;
    }
    return nullptr;
}

void AutoLoot::rememberNpcPositions(const std::vector<float>& records, double serverTime) {
    for (std::size_t at = 0; at + kPositionRecordFloats <= records.size(); at += kPositionRecordFloats) {
        positions[saturatingInt(records[at])] = {{records[at + 2], records[at + 4], records[at + 3]}, serverTime};
    }
    forgetOldPositions(serverTime);
}

void AutoLoot::forgetOldPositions(double serverTime) {
    std::erase_if(positions, [serverTime](const auto& entry) {
        return entry.second.seenAt < serverTime - kPositionLifetime;
    });
}

void AutoLoot::removeBox(std::int64_t boxId) {
    std::erase_if(boxes, [boxId](const auto& entry) { return entry.first == boxId; });
    if (currentBox == boxId) currentBox = 0;
    if (openBox != nullptr && openBox->boxId == boxId) {
        openBox.reset();
        taking = false;
        awaiting = false;
        requestedSlot = -1;
        takingSlot = -1;
    }
}

void AutoLoot::finishIfEmptied(const std::shared_ptr<Bundle>& box) {
    if (!hasContents(box)) return;
    const auto& ids = *box->itemIds;
    if (std::all_of(ids.begin(), ids.end(), [](std::int64_t id) { return id == 0; })) removeBox(box->boxId);
}

void AutoLoot::readDrop(protocol::Reader& reader, double serverTime) {
    const auto ownerId = static_cast<std::int32_t>(reader.u32());
    const std::int64_t boxId = reader.u32();
    reader.u8();
    reader.noteEnd();
    const bool seen = std::any_of(seenBoxes.begin(), seenBoxes.end(),
                                  [boxId](const auto& entry) { return entry.first == boxId; });
    if (boxId == 0 || boxId > kMaxBoxId || seen) return;

    // The owner's position comes from the NPC records the world session
    // handed over (rememberNpcPositions), not from the snapshot's object
    // list, which holds (id, kind) pairs only.
    forgetOldPositions(serverTime);
    if (seenBoxes.size() >= kMaxBoxes) seenBoxes.pop_front();
    seenBoxes.emplace_back(boxId, serverTime);
    if (boxes.size() >= kMaxBoxes) removeBox(boxes.front().first);

    auto box = std::make_shared<Bundle>();
    box->boxId = boxId;
    box->ownerId = ownerId;
    box->droppedAt = serverTime;
    if (const auto known = positions.find(ownerId); known != positions.end()) {
        box->position = known->second.at;
        box->hasPosition = true;
    }
    for (auto& entry : boxes) {
        if (entry.first == boxId) {
            entry.second = std::move(box);
            return;
        }
    }
    boxes.emplace_back(boxId, std::move(box));
}

void AutoLoot::readContents(protocol::Reader& reader) {
    const std::int64_t boxId = reader.u32();
    const std::uint8_t result = reader.u8();
    std::vector<std::int64_t> ids;
    std::vector<std::int32_t> counts;
    if (result == kContentsListed) {
        const std::uint64_t rows = reader.remaining() / kContentRowSize;
        if (reader.remaining() % kContentRowSize != 0 || (rows != 8 && rows != 12)) protocol::refuse(kBadContents);
        for (std::uint64_t i = 0; i < rows; ++i) {
            const std::int64_t itemId = reader.u32();
            const std::int32_t count = reader.u16();
            ids.push_back(count >= 1 ? itemId : 0);
            counts.push_back(count);
        }
    } else {
        reader.u32();
        reader.u8();
        reader.u8();
        ids.assign(kNoContentsSlots, 0);
        counts.assign(kNoContentsSlots, 0);
    }
    reader.noteEnd();

    if (openBox == nullptr || openBox->boxId != boxId || !awaiting || requestedSlot != -1) return;
    if (result != kContentsListed) {
        removeBox(boxId);
        statusText = "The box can no longer be looted";
        return;
    }
    openBox->itemIds = std::move(ids);
    openBox->counts = std::move(counts);
    openBox->takenCount = 0;
    awaiting = false;
    statusText.clear();
    finishIfEmptied(openBox);
}

void AutoLoot::readResult(protocol::Reader& reader, Snapshot& snapshot) {
    const int subResult = reader.u8();
    switch (subResult) {
        case kRefusedRights:
        case kGivenToParty:
        case kRefusedWeight:
        case kRefusedInventory: readRefusal(subResult, reader); return;
        case kPartyItem: readPartyLoot(reader); return;
        case kOwnItem:
        case kOwnDora:
        case kOwnItemB: readOwnLoot(subResult, reader, snapshot); return;
        default: protocol::refuse(kBadResult);
    }
}

void AutoLoot::readRefusal(int subResult, protocol::Reader& reader) {
    reader.noteEnd();
    const bool answersTake = awaiting && requestedSlot >= 0;
    if (answersTake) awaiting = false;
    if (subResult == kGivenToParty) {
        if (answersTake && hasContents(openBox) &&
            static_cast<std::size_t>(requestedSlot) < openBox->itemIds->size()) {
            (*openBox->itemIds)[static_cast<std::size_t>(requestedSlot)] = 0;
            finishIfEmptied(openBox);
        }
        statusText = "Loot was given to a party member";
        return;
    }
    taking = false;
    statusText = subResult == kRefusedWeight      ? "Could not loot: carrying weight is full"
                 : subResult == kRefusedInventory ? "Could not loot: the inventory is full"
                                                  : "Could not loot (rights, distance, space or time)";
    services->addSystem(statusText, StateServices::kRefusalColour, 0, 0);
}

void AutoLoot::readPartyLoot(protocol::Reader& reader) {
    const std::int64_t boxId = reader.u32();
    const std::int64_t itemId = reader.u32();
    const std::string name = ensureUtf8(reader.text(kMaxNameBytes));
    const std::uint16_t boxSlot = reader.u16();
    reader.noteEnd();
    if (boxSlot > kMaxPartyBoxSlot) protocol::refuse(kBadPartySlot);
    const auto box = findBox(boxId);
    if (hasContents(box) && boxSlot >= box->itemIds->size()) protocol::refuse(kSlotOutsideContents);

    if (hasContents(box)) (*box->itemIds)[boxSlot] = 0;
    finishIfEmptied(box);
    statusText = "Loot: " + name;
    const std::int32_t icon =
        itemId >= 1 && itemId <= std::numeric_limits<std::int32_t>::max() ? -static_cast<std::int32_t>(itemId) : 0;
    services->addSystem(name + " received " + services->describeItem(itemId) + " (party)",
                        StateServices::kItemColour, 2, icon);
}

// Every check runs before the inventory, the Dora total or the status line
// is written, so a refused reply leaves the snapshot as it was.
void AutoLoot::readOwnLoot(int subResult, protocol::Reader& reader, Snapshot& snapshot) {
    const std::int64_t boxId = reader.u32();
    const std::uint8_t inventorySlot = reader.u8();
    const std::int64_t itemId = reader.u32();
    const std::int32_t count = subResult == kOwnDora ? 0 : reader.u16();
    const std::uint64_t doraTotal = reader.u32();
    const std::uint16_t boxSlot = reader.u16();
    reader.noteEnd();

    const auto box = findBox(boxId);
    // With contents the slot count bounds the box slot, so the slot the reply
    // clears below always lies inside them.
    const std::size_t slots = hasContents(box) ? box->itemIds->size() : kBoxSlotsUnknown;
    const bool intoInventory = inventorySlot != kNoInventorySlot;
    if (boxSlot >= slots || (intoInventory && inventorySlot > kLastBagSlot) ||
        (subResult == kOwnDora && intoInventory) || itemId == 0 || (subResult != kOwnDora && count == 0)) {
        protocol::refuse(kBadItemReply);
    }

    if (intoInventory) {
        auto& slot = snapshot.items[kFirstBagSlot + inventorySlot];
        const std::uint64_t newId = static_cast<std::uint64_t>(itemId);
        const bool sameItem = slot != nullptr && slot->id == newId;
        auto item = sameItem ? std::make_shared<Item>(*slot) : std::make_shared<Item>();
        if (!sameItem && catalog != nullptr) {
            if (const auto row = catalog->find(newId)) item->durability = newItemDurability(*row);
        }
        item->id = newId;
        item->count = count;
        slot = std::move(item);
        ++snapshot.itemsRevision;
    }
    snapshot.zell = doraTotal;
    statusText = intoInventory ? "Looted: " + lootedName(itemId) : "Dora received";

    if (hasContents(box)) (*box->itemIds)[boxSlot] = 0;
    if (openBox != nullptr && openBox->boxId == boxId && awaiting && boxSlot == requestedSlot) awaiting = false;
    finishIfEmptied(box);
}

std::string AutoLoot::lootedName(std::int64_t itemId) const {
    if (catalog == nullptr) return "#" + std::to_string(itemId);
    return itemDisplayName(*catalog, static_cast<std::uint64_t>(itemId));
}

}  // namespace qv::core

#include "session/anvil/anvil_state.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "assets/items/item_catalog.h"
#include "assets/items/item_row.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "core/text/format.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::size_t kFirstBagSlot = 14;
constexpr std::uint8_t kBagSlots = 28;
constexpr std::uint8_t kEmptyRowSlot = 128;   // this slot and above mark a row without item
constexpr std::uint64_t kRowSize = 5;
constexpr std::uint64_t kMaxRowBytes = 50;
constexpr int kFailed = 0;
constexpr int kSucceeded = 1;
constexpr int kNotEnoughDora = 3;
constexpr int kMaxResult = 5;

constexpr const char* kBadAlignment = "Invalid upgrade result alignment";
constexpr const char* kBadReply = "Invalid upgrade reply";
constexpr const char* kBadSlot = "Invalid anvil slot";
constexpr const char* kDuplicateSlot = "Duplicate anvil slot";
constexpr const char* kIncompleteList = "Incomplete upgrade item list";
constexpr const char* kSlotMismatch = "Upgrade slot mismatch";

bool sameItem(const Item& a, const Item& b) {
    return a.id == b.id && a.serial == b.serial && a.tailValue == b.tailValue && a.durability == b.durability &&
           a.count == b.count && a.flag == b.flag && a.extra == b.extra && a.serialText == b.serialText;
}

bool sameItemAt(const Snapshot& snapshot, std::int32_t index, const Item& expected) {
    if (index < 0 || static_cast<std::size_t>(index) >= kSnapshotItemSlots) return false;
    const auto& present = snapshot.items[static_cast<std::size_t>(index)];
    return present != nullptr && sameItem(*present, expected);
}

struct ReplyHead {
    int kind = 0;
    int result = 0;
    bool kept = false;
};

// The kept flag is present only when the rows leave one byte over; such a
// reply always reports a failure, and the server has sent its three leading
// bytes in either order.
ReplyHead readHead(protocol::Reader& reader, int pendingKind) {
    const int a = reader.u8();
    const int b = reader.u8();
    if (reader.remaining() % kRowSize != 1) return {a, b, false};
    const int c = reader.u8();
    if (a == pendingKind && b == 0) return {a, kFailed, c != 0};
    if (b == pendingKind && c == 0) return {b, kFailed, a != 0};
    protocol::refuse(kBadAlignment);
}

}  // namespace

AnvilScene AnvilScene::of(const Snapshot& snapshot) {
    return {snapshot.name, snapshot.id, snapshot.zone};
}

AnvilState::AnvilState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool AnvilState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, const ItemCatalog* catalog,
                        double serverTime) {
    if (opcode != protocol::op::kItemService || pendingKind == 0 || !reader.nextIs(replySubOp)) {
        return false;
    }
    reader.u8();
    const ReplyHead head = readHead(reader, pendingKind);
    if (reader.remaining() % kRowSize != 0 || reader.remaining() > kMaxRowBytes || head.kind != pendingKind ||
        head.result > kMaxResult) {
        protocol::refuse(kBadReply);
    }
    ReplyItems items;
    while (reader.remaining() > 0) {
        const std::int64_t itemId = reader.u32();
        const std::uint8_t slot = reader.u8();
        if (slot >= kEmptyRowSlot) {
            if (itemId != 0) protocol::refuse(kBadSlot);
            continue;
        }
        const std::int32_t index = static_cast<std::int32_t>(kFirstBagSlot) + slot;
        if (slot >= kBagSlots || items.count(index) != 0) protocol::refuse(kDuplicateSlot);
        items.emplace(index, itemId);
    }
    reader.noteEnd();

    // From here on the reply is taken: whatever it settles below is a change
    // the panels must see.
    if (head.result > kSucceeded) {
        ++revision;
        pendingKind = 0;
        requestOpen = false;
        const bool lacksDora = head.result == kNotEnoughDora && head.kind == kPreview && quoteValid(snapshot);
        dropQuote(lacksDora);
        settleZell();
        showError(lacksDora ? "Not enough Dora. Required: " + feeText() + " Dora"
                            : "Upgrade rejected (" + std::to_string(head.result) +
                                  "); check the item, materials and Dora");
        return true;
    }

    if (requestSlots.empty() || items.size() != requestSlots.size()) protocol::refuse(kIncompleteList);
    for (std::int32_t index : requestSlots) {
        if (items.count(index) == 0) protocol::refuse(kSlotMismatch);
    }
    ++revision;
    pendingKind = 0;
    requestOpen = false;

    if (sceneCheck && !sceneMatches(snapshot)) {
        dropQuote(false);
        previewItemId = 0;
        sceneChanged = true;
        needsRelog = head.kind == kUpgrade;
        settleZell();
        showError(head.kind == kUpgrade ? "The upgrade result belongs to another scene; log in again to check"
                                        : "The old scene upgrade preview was not used");
        return true;
    }
    if (head.kind == kPreview) {
        applyPreview(head.result, items, snapshot);
    } else {
        applyUpgrade(head.result, head.kept, items, snapshot, catalog, serverTime);
    }
    return true;
}

void AnvilState::applyPreview(int result, const ReplyItems& items, const Snapshot& snapshot) {
    if (supersededArmed && !supersededMatch) {
        // A newer selection replaced this preview; its answer is of no use.
        dropQuote(false);
        previewItemId = 0;
        return;
    }
    if (!previewMatches(snapshot)) {
        dropQuote(false);
        previewItemId = 0;
        showError("The preview items changed; select again");
        return;
    }
    if (result == kSucceeded) {
        previewItemId = items.at(requestSlots.front());
        statusText = "Preview ready";
        if (quoteValid(snapshot)) {
            statusText += ". Required: " + feeText() + " Dora.";
            services->addSystem(statusText, StateServices::kGoldColour, 0, 0);
        }
        return;
    }
    previewItemId = 0;
    clearFee();
    showError("These items cannot be upgraded");
}

void AnvilState::applyUpgrade(int result, bool kept, const ReplyItems& items, Snapshot& snapshot,
                              const ItemCatalog* catalog, double serverTime) {
    for (std::size_t i = 0; i < requestSlots.size(); ++i) {
        if (i >= requestItems.size() || !sameItemAt(snapshot, requestSlots[i], requestItems[i])) {
            needsRelog = true;
            showError("The items changed; log in again to check");
            return;
        }
    }

    auto items90 = snapshot.items;
    const std::int64_t newId = items.at(requestSlots.front());
    auto& upgraded = items90[static_cast<std::size_t>(requestSlots.front())];
    if (result == kFailed && !kept) {
        upgraded.reset();
    } else {
        auto item = std::make_shared<Item>(requestItems.front());
        item->id = static_cast<std::uint64_t>(newId);
        if (catalog != nullptr) {
            if (const auto row = catalog->find(item->id)) item->durability = newItemDurability(*row);
        }
        upgraded = std::move(item);
    }
    for (std::size_t i = 1; i < requestSlots.size(); ++i) {
        auto& material = items90[static_cast<std::size_t>(requestSlots[i])];
        if (requestItems[i].count <= 1) {
            material.reset();
            continue;
        }
        auto item = std::make_shared<Item>(requestItems[i]);
        --item->count;
        material = std::move(item);
    }
    snapshot.items = items90;
    ++snapshot.itemsRevision;

    succeeded = result == kSucceeded;
    upgradedItemId = succeeded ? newId : 0;
    previewItemId = 0;
    const char* outcome = succeeded ? "Upgrade succeeded"
                          : kept    ? "Upgrade failed; the item was kept"
                                    : "Upgrade failed; the item was destroyed";
    resultText = services->describeItem(static_cast<std::int64_t>(requestItems.front().id)) + " \u00B7 " + outcome;
    statusText = "Upgrading\u2026";
    animating = true;
    animationStart = std::max(requestTime + kAnimationDelay, serverTime);
    animationEnd = animationStart + kAnimationLength;
}

void AnvilState::showError(const std::string& text) {
    statusText = text;
    postError(text);
}

void AnvilState::postError(const std::string& text) const {
    services->addSystem(text, StateServices::kRefusalColour, 0, 0);
}

void AnvilState::settleZell() {
    if (pendingZellChange == 0) return;
    const std::int64_t change = pendingZellChange;
    pendingZellChange = 0;
    const std::string amount = text::formatGrouped(change < 0 ? -change : change, ',');
    services->addSystem(change < 0 ? "Dora spent: " + amount + " Dora" : "Dora received: " + amount + " Dora",
                        StateServices::kGoldColour, 0, 0);
}

void AnvilState::dropQuote(bool keepFee) {
    if (feeRequestActive) {
        feeRequestActive = false;
        ++revision;
    }
    if (keepFee) return;
    if (fee != -1) {
        fee = -1;
        ++revision;
    }
    requestOpen = false;
}

void AnvilState::clearFee() {
    if (fee != -1) ++revision;
    fee = -1;
    requestOpen = false;
}

std::string AnvilState::feeText() const {
    return fee < 0 ? "-" : text::formatGrouped(fee, ',');
}

bool AnvilState::quoteValid(const Snapshot& snapshot) const {
    return fee >= 0 && replySubOp == kQuotedPreviewSubOp && !feeRequestActive && !sceneChanged &&
           quoteSlots == requestSlots && quoteScene == AnvilScene::of(snapshot) && sceneMatches(snapshot) &&
           snapshot.itemsRevision == quoteItemsRevision && previewMatches(snapshot);
}

bool AnvilState::previewMatches(const Snapshot& snapshot) const {
    if (requestItems.size() != requestSlots.size()) return false;
    for (std::size_t i = 0; i < requestSlots.size(); ++i) {
        if (!sameItemAt(snapshot, requestSlots[i], requestItems[i])) return false;
    }
    return true;
}

bool AnvilState::sceneMatches(const Snapshot& snapshot) const {
    return requestScene == AnvilScene::of(snapshot);
}

}  // namespace qv::core

#include "session/crossexchange/cross_exchange_state.h"

#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

enum Kind : std::uint8_t { kInventory = 0, kQuote = 1, kReceipt = 2, kError = 3 };

constexpr std::uint32_t kFirstBagSlot = 14;
constexpr std::uint32_t kLastBagSlot = 41;
constexpr std::uint8_t kLastOptionIndex = 17;
constexpr std::uint8_t kLastErrorCode = 4;

// Asked for after a receipt so the bag shows the converted item.
const std::vector<std::uint8_t> kInventoryRefreshRequest{0x1F, 0x02};
const std::vector<std::uint8_t> kExchangeInventoryRequest{0xE9, 0xF1, 0x00};

constexpr const char* kBadQuoteOwner = "Cross quote owner";
constexpr const char* kBadOptionIndex = "Cross option index";
constexpr const char* kBadReceiptOwner = "Cross receipt owner";
constexpr const char* kBadErrorCode = "Cross error code";
constexpr const char* kBadKind = "Cross opcode";

constexpr const char* kRefreshed = "Conversion and inventory were refreshed by the server.";
constexpr const char* kIncompleteInventory = "The inventory reply is incomplete; log in again.";
constexpr const char* kRefreshing = "Envanter sunucudan yenileniyor…";
constexpr const char* kRefreshRejected = "Exchange reported; the refresh reply was rejected. Log in again.";
constexpr const char* kConnectionUnclear = "The exchange connection is unclear; log in again.";
constexpr const char* kErrorTexts[] = {
    "Source item not found.",
    "The selected item does not match.",
    "This item cannot be converted.",
    "Not enough VC.",
    "Not enough Dora.",
};

bool isBagSlot(std::uint32_t slot) { return slot >= kFirstBagSlot && slot <= kLastBagSlot; }

}  // namespace

struct CrossExchangeState::Reply {
    std::uint8_t kind = 0;
    std::array<std::int64_t, kInventorySlots> inventory{};
    std::array<CrossOption, kOptions> options{};
    std::int64_t itemId = 0;  // the quote's owner item or the receipt's item
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::int32_t slot = -1;
    std::int32_t option = -1;
    std::int32_t errorCode = 0;
};

namespace {

void readQuote(protocol::Reader& reader, CrossExchangeState::Reply& reply);

CrossExchangeState::Reply readReply(protocol::Reader& reader) {
    CrossExchangeState::Reply reply;
    reader.u8();
    reply.kind = reader.u8();
    switch (reply.kind) {
        case kInventory:
            for (std::int64_t& id : reply.inventory) id = reader.u32();
            break;
        case kQuote:
            readQuote(reader, reply);
            break;
        case kReceipt: {
            reply.itemId = reader.u32();
            reply.option = reader.u8();
            reply.slot = reader.u8();
            if (reply.itemId == 0 || reply.option > kLastOptionIndex || !isBagSlot(reply.slot)) {
                protocol::refuse(kBadReceiptOwner);
            }
            break;
        }
        case kError:
            reply.errorCode = reader.u8();
            if (reply.errorCode > kLastErrorCode) protocol::refuse(kBadErrorCode);
            break;
        default:
            protocol::refuse(kBadKind);
    }
    reader.expectEnd();
    return reply;
}

void readQuote(protocol::Reader& reader, CrossExchangeState::Reply& reply) {
    reply.itemId = reader.u32();
    reply.valueA = reader.u32();
    reply.valueB = reader.u32();
    reply.slot = reader.u8();
    if (reply.valueA > 1 || !isBagSlot(reply.slot)) protocol::refuse(kBadQuoteOwner);
    for (std::size_t i = 0; i < CrossExchangeState::kOptions; ++i) {
        CrossOption option;
        option.itemId = reader.u32();
        option.count = reader.u32();
        option.index = reader.u8();
        if (option.itemId == 0) continue;
        if (option.index > kLastOptionIndex || reply.options[option.index].itemId != 0) protocol::refuse(kBadOptionIndex);
        reply.options[option.index] = option;
    }
}

}  // namespace

CrossExchangeState::CrossExchangeState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool CrossExchangeState::accept(int opcode, protocol::Reader& reader, double serverTime) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kCrossExchange)) {
        return false;
    }
    const std::uint64_t start = reader.position();
    Reply reply;
    try {
        reply = readReply(reader);
    } catch (...) {
        reader.setPosition(start);
        throw;
    }

    const std::lock_guard<std::recursive_mutex> lock(mutex);
    switch (reply.kind) {
        case kInventory:
            applyInventory(reply);
            break;
        case kQuote:
            applyQuote(reply);
            break;
        case kReceipt:
            applyReceipt(reply, serverTime);
            break;
        default:
            applyError(reply);
            break;
    }
    return true;
}

void CrossExchangeState::applyInventory(const Reply& reply) {
    if (stage == kAwaitingRefresh && !inventoryRefreshed) {
        stage = kIdle;
        ready = false;
        failed = true;
        statusText = kIncompleteInventory;
        ++revision;
        return;
    }
    if (stage != kAwaitingInventory && stage != kAwaitingRefresh) return;
    const bool afterReceipt = stage == kAwaitingRefresh;
    inventory = reply.inventory;
    ready = true;
    failed = false;
    stage = kIdle;
    selectedSlot = -1;
    selectedItem = {};
    selectedName.clear();
    receiptItem = 0;
    options = {};
    ++inventoryRevision;
    statusText = afterReceipt ? kRefreshed : "";
    ++revision;
}

void CrossExchangeState::applyQuote(const Reply& reply) {
    if (stage != kAwaitingQuote || reply.slot != selectedSlot || reply.itemId != selectedItem.itemId) return;
    quoteValueA = reply.valueA;
    quoteValueB = reply.valueB;
    options = reply.options;
    ready = true;
    stage = kIdle;
    ++revision;
}

void CrossExchangeState::applyReceipt(const Reply& reply, double serverTime) {
    if (stage != kAwaitingReceipt || reply.slot != selectedSlot || reply.option != chosenOption ||
        reply.itemId != options[static_cast<std::size_t>(reply.option)].itemId) {
        return;
    }
    receiptItem = reply.itemId;
    ready = false;
    stage = kAwaitingRefresh;
    inventoryRefreshed = false;
    receiptTime = serverTime;
    statusText = kRefreshing;
    ++revision;
    sendPacket(kInventoryRefreshRequest, true);
    sendPacket(kExchangeInventoryRequest, true);
}

void CrossExchangeState::applyError(const Reply& reply) {
    if (stage < kAwaitingInventory || stage > kAwaitingRefresh) return;
    if (stage == kAwaitingRefresh) {
        failed = true;
        statusText = kRefreshRejected;
    } else {
        statusText = kErrorTexts[reply.errorCode];
    }
    stage = kIdle;
    ready = false;
    ++revision;
}

void CrossExchangeState::sendPacket(const std::vector<std::uint8_t>& bytes, bool reportFailure) {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    try {
        send(bytes);
    } catch (...) {
        stage = kIdle;
        ready = false;
        if (reportFailure) {
            failed = true;
            statusText = kConnectionUnclear;
        }
        ++revision;
        throw;
    }
}

}  // namespace qv::core

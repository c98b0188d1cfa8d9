#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// One offered item of a cross exchange quote; item id 0 is an empty option.
struct CrossOption {
    std::int64_t itemId = 0;
    std::int64_t count = 0;
    std::int32_t index = -1;
};

// The cross exchange: one inventory item converted into one of up to eighteen
// offered items. The panel selects a slot, asks for a quote, picks an option
// and asks for the conversion; `accept` moves the exchange through its stages.
class CrossExchangeState {
public:
    static constexpr std::size_t kInventorySlots = 28;
    static constexpr std::size_t kOptions = 18;

    enum Stage : std::int32_t {
        kIdle = 0,
        kAwaitingInventory = 1,
        kAwaitingQuote = 2,
        kAwaitingReceipt = 3,
        kAwaitingRefresh = 4,  // the inventory asked for after a receipt
    };

    struct SelectedItem {
        std::int64_t itemId = 0;
        std::shared_ptr<const Item> item;
    };

    // One reply body, fully checked before it is applied.
    struct Reply;

    explicit CrossExchangeState(SendFunction sendFunction);

    // Takes the 0xE9 0xF1 replies. The body is checked whole before anything
    // changes; a refused body leaves the reader where it was.
    bool accept(int opcode, protocol::Reader& reader, double serverTime);

    // Sends through `send`. When that throws, the exchange stops (failed when
    // `reportFailure` is set, otherwise back to idle) and the throw goes on.
    void sendPacket(const std::vector<std::uint8_t>& bytes, bool reportFailure);

    SendFunction send;
    std::recursive_mutex mutex;  // guards every field
    std::array<std::int64_t, kInventorySlots> inventory{};
    std::array<CrossOption, kOptions> options{};
    SelectedItem selectedItem;
    std::string selectedName;
    std::int32_t selectedSlot = -1;
    std::uint32_t quoteValueA = 0xFFFFFFFFu;
    std::int32_t revision = 0;
    std::int32_t inventoryRevision = 0;
    std::int32_t stage = kIdle;
    std::int32_t chosenOption = -1;
    std::uint32_t quoteValueB = 0;
    std::int64_t receiptItem = 0;
    bool ready = false;
    bool failed = false;
    bool inventoryRefreshed = false;
    double receiptTime = -100.0;
    std::string statusText;

private:
    void applyInventory(const Reply& reply);
    void applyQuote(const Reply& reply);
    void applyReceipt(const Reply& reply, double serverTime);
    void applyError(const Reply& reply);
};

}  // namespace qv::core

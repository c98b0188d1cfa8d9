#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/snapshot/item.h"
#include "protocol/feature/send_function.h"
#include "session/services/state_services.h"

namespace qv::core {

class ItemCatalog;
struct Snapshot;

namespace protocol {
class Reader;
}

// Who and where a request was sent from; a reply for another scene is not
// applied.
struct AnvilScene {
    std::string name;
    std::int32_t id = 0;
    std::int32_t zone = 0;

    bool operator==(const AnvilScene&) const = default;
    static AnvilScene of(const Snapshot& snapshot);
};

// The anvil: the request the panel sent (an upgrade or its preview), the
// server's answer applied to the inventory of the snapshot being built, the
// Dora fee quote of the preview and the short anvil animation. Guarded by the
// hub's mutex.
class AnvilState {
public:
    static constexpr int kUpgrade = 1;
    static constexpr int kPreview = 2;
    // The sub-opcode of the preview request that quotes a fee.
    static constexpr int kQuotedPreviewSubOp = 3;
    static constexpr double kAnimationDelay = 0.38;
    static constexpr double kAnimationLength = 1.425;

    explicit AnvilState(SendFunction sendFunction);

    // Takes the 0x5B reply to the pending request (the reader stands after
    // the opcode); any other packet is left unread for other handlers. A
    // malformed reply throws protocol::ProtocolError and changes nothing.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, const ItemCatalog* catalog,
                double serverTime);

    // Sets the status line and posts it as a red system line.
    void showError(const std::string& text);
    // Posts a pending Dora change to the game log and forgets it.
    void settleZell();
    // Ends the fee request in flight; unless `keepFee` also forgets the fee.
    void dropQuote(bool keepFee);
    void clearFee();
    // The fee with "," between thousands, or "-" while unknown.
    std::string feeText() const;
    // The quoted fee still holds for this request, scene and inventory.
    bool quoteValid(const Snapshot& snapshot) const;
    // The items the request was sent with still lie where they were.
    bool previewMatches(const Snapshot& snapshot) const;
    bool sceneMatches(const Snapshot& snapshot) const;

    const StateServices* services = &StateServices::defaults();
    SendFunction send;
    std::int32_t pendingKind = 0;
    std::int32_t replySubOp = 2;
    std::vector<std::int32_t> requestSlots;   // inventory indexes; the first is upgraded
    std::vector<Item> requestItems;           // copies taken when the request was sent
    double requestTime = 0.0;
    std::string statusText;
    bool needsRelog = false;
    std::int64_t previewItemId = 0;
    bool animating = false;
    bool succeeded = false;
    double animationStart = 0.0;
    double animationEnd = 0.0;
    std::int64_t upgradedItemId = 0;
    std::string resultText;
    std::int64_t pendingZellChange = 0;
    std::int64_t fee = -1;
    bool requestOpen = false;
    AnvilScene requestScene;
    bool supersededArmed = false;
    bool supersededMatch = false;
    bool sceneChanged = false;
    bool sceneCheck = false;

    // The fee quote: what the fee was quoted for, and the fee request in flight.
    bool feeRequestActive = false;
    std::vector<std::int32_t> quoteSlots;
    AnvilScene quoteScene;
    std::uint32_t quoteItemsRevision = 0;
    std::int32_t revision = 0;

private:
    using ReplyItems = std::map<std::int32_t, std::int64_t>;   // inventory index -> item id

    void applyPreview(int result, const ReplyItems& items, const Snapshot& snapshot);
    void applyUpgrade(int result, bool kept, const ReplyItems& items, Snapshot& snapshot,
                      const ItemCatalog* catalog, double serverTime);
    void postError(const std::string& text) const;
};

}  // namespace qv::core

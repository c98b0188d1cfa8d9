#include "session/itemorigin/item_origin_state.h"

#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

constexpr std::uint32_t kRequestLimit = 0xFFFFFFFFu;

}  // namespace

ItemOriginState::ItemOriginState() : owner(std::make_shared<ItemOriginOwner>()) {}

void ItemOriginState::clearPending() {
    pending = false;
    pendingReplyId = 0;
    pendingGeneration = 0;
    pendingRequestId = 0;
    pagesReceived = 0;
    pageCount = 0;
    pendingTotal = 0;
    firstPageTime = 0.0;
    rows.clear();
}

void ItemOriginState::reset() {
    owner->generation.fetch_add(1);
    clearPending();
    activeRequestId = 0;
    if (requestCount != kRequestLimit) {
        ++requestCount;
        armed = true;
        return;
    }
    status = kStopped;
    statusText = kRequestLimitText;
    armed = false;
    owner->generation.fetch_add(1);
}

}  // namespace qv::core

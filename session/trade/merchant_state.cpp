#include "session/trade/merchant_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

MerchantState::MerchantState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

MerchantState::~MerchantState() {
    // Origin records made for the stall entries must not outlive the state.
    for (int side = 0; side < ItemContext::kSides; ++side) context.clearBag(side);
}

void MerchantState::reset() {
    for (int side = 0; side < ItemContext::kSides; ++side) context.clearBag(side);
    shownStallId = 0;
    selectedEntry = -1;
    selectedCount = 0;
    shown.reset();
    entries = {};
    recentStalls.clear();
    recentIndex.clear();
    seenStalls.clear();
    statusSerial = 0;
    purchaseSerial = 0;
    statusText.clear();
    ++revision;
}

}  // namespace qv::core

#include "session/trade/right_exchange.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

RightExchange::RightExchange(SendFunction sendFunction)
    : services(&StateServices::defaults()), send(std::move(sendFunction)) {}

void RightExchange::checkLateReplies(double serverTime) {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    if (exchangePending && !lateExchangeShown && serverTime - exchangeRequestTime > kExchangeReplyLimit) {
        lateExchangeShown = true;
        services->addSystem(kLateExchangeText, StateServices::kRefusalColour, 0, 0);
    }
    if (contentsRequested != 0 && preview == nullptr && !lateContentsShown &&
        serverTime - contentsRequestTime > kContentsReplyLimit) {
        lateContentsShown = true;
        services->addSystem(kLateContentsText, StateServices::kRefusalColour, 0, 0);
    }
}

}  // namespace qv::core

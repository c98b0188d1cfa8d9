#include "session/trade/envoy_merchant_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

EnvoyMerchantState::EnvoyMerchantState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

EnvoyStockState::EnvoyStockState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

EnvoyMerchantTimeState::EnvoyMerchantTimeState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core

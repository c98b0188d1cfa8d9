#include "protocol/feature/send_function.h"

#include "protocol/feature/item_context_mismatch.h"

namespace qv::core {

SendFunction refusingSend() {
    return [](const std::vector<std::uint8_t>&) { protocol::itemContextMismatch(); };
}

}  // namespace qv::core

#include "protocol/feature/item_context_mismatch.h"

#include "core/errors/protocol_error.h"

namespace qv::core::protocol {

void itemContextMismatch() { throw ProtocolError(kItemContextMismatch, ProtocolError::kMalformed); }

}  // namespace qv::core::protocol

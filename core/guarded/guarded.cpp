#include "core/guarded/guarded.h"

#include "core/diag/log.h"

namespace qv::core {

std::function<void()> guarded(const AliveFlag& token, std::function<void()> fn) {
    return [token, fn = std::move(fn)] {
        if (token == nullptr || !token->load()) return;
        if (!fn) {
            reportEmptyCallback("qv::core::guarded");
            return;
        }
        fn();
    };
}

}  // namespace qv::core

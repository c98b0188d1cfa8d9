#include "core/numeric/round.h"

#include <cmath>

namespace qv::ui {

std::int32_t roundSaturated(float x) {
    if (std::isnan(x)) return 0;
    const double r = std::floor(static_cast<double>(x) + 0.5);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(r);
}

}  // namespace qv::ui

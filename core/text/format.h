#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

// Decimal text with exactly `decimals` digits after the point (negative counts
// as 0), rounded half away from zero on the shortest digits that read back as
// x, so 2.675 gives "2.68" where printf gives "2.67". A value that rounds to
// zero has no sign; NaN and infinities give "NaN", "Infinity", "-Infinity".
std::string formatNumber(double x, int decimals);

// The value as printf's "%f" writes it in the C locale (six decimals, a
// point, never a comma), whatever the process locale is.
std::string formatFloat(double x);

namespace text {

// Digits grouped by three from the right with `separator` between groups.
std::string formatGrouped(std::int64_t value, char separator);

}  // namespace text
}  // namespace qv::core

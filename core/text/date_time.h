#pragma once

#include <cstdint>
#include <string_view>

namespace qv::core {

// Exactly "YYYY-MM-DD HH:MM:SS" naming a real calendar moment (year >= 1,
// Gregorian leap years).
bool isValidDateTime(std::string_view text);

// year * 10000 + month * 100 + day of `t` (seconds since 1970, UTC) in the
// computer's local time zone; std::runtime_error "Invalid local calendar time"
// when the system cannot convert it.
std::int64_t localDateNumber(std::int64_t t);

// Seconds from b to a rounded up, never negative, saturating at the top, so a
// countdown with 0.1 s left shows 1.
std::int64_t wholeSecondsBetween(double a, double b);

}  // namespace qv::core

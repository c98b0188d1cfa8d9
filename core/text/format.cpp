#include "core/text/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qv::core {
namespace {

constexpr int kMaxShortestPrecision = 16;
constexpr std::size_t kFormatBuffer = 64;

// Mantissa digits and decimal exponent of the shortest "%.*e" text that reads
// back as `magnitude` exactly.
void shortestDigits(double magnitude, std::string& digits, int& exponent) {
    char buffer[kFormatBuffer];
    for (int precision = 0; precision <= kMaxShortestPrecision; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
        if (std::strtod(buffer, nullptr) == magnitude) break;
    }
    digits.clear();
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    exponent = std::atoi(p + 1);
}

}  // namespace

std::string formatFloat(double x) {
    // to_chars never consults the locale; the buffer holds the widest
    // double in fixed notation (309 digits) with its decimals.
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    return std::string(buffer, written.ptr);
}

std::string formatNumber(double x, int decimals) {
    const std::size_t d = decimals < 0 ? 0 : static_cast<std::size_t>(decimals);
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    const bool negative = std::signbit(x);

    std::string digits;
    int exponent = 0;
    shortestDigits(std::fabs(x), digits, exponent);

    std::string integerPart;
    std::string fraction;
    if (exponent >= 0) {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            integerPart = digits + std::string(integerDigits - digits.size(), '0');
        } else {
            integerPart = digits.substr(0, integerDigits);
            fraction = digits.substr(integerDigits);
        }
    } else {
        integerPart = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }

    const bool roundUp = fraction.size() > d && fraction[d] >= '5';
    fraction.resize(d, '0');

    std::string joined = integerPart + fraction;
    if (roundUp) {
        std::size_t i = joined.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (joined[i] == '9') {
                joined[i] = '0';
            } else {
                ++joined[i];
                carry = false;
            }
        }
        if (carry) joined.insert(joined.begin(), '1');
    }

    std::string whole = joined.substr(0, joined.size() - d);
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);

    std::string result = whole;
    if (d > 0) {
        result += '.';
        result += joined.substr(joined.size() - d);
    }
    if (negative && result.find_first_of("123456789") != std::string::npos) result.insert(result.begin(), '-');
    return result;
}

namespace text {

std::string formatGrouped(std::int64_t value, char separator) {
    // Through unsigned so that the most negative value has a magnitude.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) out += '-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

}  // namespace text
}  // namespace qv::core

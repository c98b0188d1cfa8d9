#include "core/json/decimal.h"

#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qv::core::json {
namespace {

// Numbers are written with a point whatever locale the process runs in.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

constexpr int kMaxMantissaDigits = 19;
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr int kMaxExactPower = 22;
constexpr int kExponentCap = 100000;
constexpr double kPowersOfTen[kMaxExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

double strtodPrefix(std::string_view run) {
    constexpr std::size_t kStackBuffer = 64;
    if (run.size() < kStackBuffer) {
        char buffer[kStackBuffer];
        std::memcpy(buffer, run.data(), run.size());
        buffer[run.size()] = '\0';
        return strtod_l(buffer, nullptr, cLocale());
    }
    const std::string copy(run);
    return strtod_l(copy.c_str(), nullptr, cLocale());
}

// Exact result for [-]digits[.digits][(e|E)[+|-]digits] when the mantissa and
// the power of ten are both exactly representable: one rounding, as strtod.
bool fastDecimal(std::string_view run, double& out) {
    const char* p = run.data();
    const char* const end = p + run.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    if (p == end || !isDigit(*p)) return false;

    std::uint64_t mantissa = 0;
    int significant = 0;
    int exponent = 0;
    for (; p != end && isDigit(*p); ++p) {
        if (mantissa == 0 && *p == '0') continue;
        if (++significant > kMaxMantissaDigits) return false;
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !isDigit(*p)) return false;
        for (; p != end && isDigit(*p); ++p) {
            --exponent;
            if (mantissa == 0 && *p == '0') continue;
            if (++significant > kMaxMantissaDigits) return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == end || !isDigit(*p)) return false;
        int written = 0;
        for (; p != end && isDigit(*p); ++p) {
            if (written < kExponentCap) written = written * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    if (p != end) return false;

    double value;
    if (mantissa == 0) {
        value = 0.0;
    } else if (exponent == 0) {
        value = static_cast<double>(mantissa);  // an exact integer, rounded once
    } else if (mantissa <= kMaxExactMantissa && exponent > 0 && exponent <= kMaxExactPower) {
        value = static_cast<double>(mantissa) * kPowersOfTen[exponent];
    } else if (mantissa <= kMaxExactMantissa && exponent < 0 && -exponent <= kMaxExactPower) {
        value = static_cast<double>(mantissa) / kPowersOfTen[-exponent];
    } else {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace

double decimalPrefix(std::string_view run) {
    double value;
    if (fastDecimal(run, value)) return value;
    return strtodPrefix(run);
}

bool decimalWhole(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* stop = nullptr;
    const double value = strtod_l(begin, &stop, cLocale());
    if (stop == begin || stop != begin + text.size()) return false;
    out = value;
    return true;
}

}  // namespace qv::core::json

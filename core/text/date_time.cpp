#include "core/text/date_time.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace qv::core {
namespace {

constexpr std::size_t kDateTimeLength = 19;
constexpr double kSaturation = 9.2e18;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int number(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

bool isValidDateTime(std::string_view text) {
    if (text.size() != kDateTimeLength) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (i) {
            case 4:
            case 7: if (c != '-') return false; break;
            case 10: if (c != ' ') return false; break;
            case 13:
            case 16: if (c != ':') return false; break;
            default: if (c < '0' || c > '9') return false;
        }
    }
    const int year = number(text, 0, 4);
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    const int monthDays = month == 2 && isLeapYear(year) ? 29 : kMonthDays[month - 1];
    if (day > monthDays) return false;
    return number(text, 11, 2) <= 23 && number(text, 14, 2) <= 59 && number(text, 17, 2) <= 59;
}

std::int64_t localDateNumber(std::int64_t t) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) throw std::runtime_error("Invalid local calendar time");
    return (static_cast<std::int64_t>(local.tm_year) + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::int64_t wholeSecondsBetween(double a, double b) {
    const double difference = std::ceil(a - b);
    if (std::isnan(difference)) return 0;
    if (difference >= kSaturation) return std::numeric_limits<std::int64_t>::max();
    if (difference <= 0) return 0;
    return static_cast<std::int64_t>(difference);
}

}  // namespace qv::core

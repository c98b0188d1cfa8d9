#include "testing/support/turkish_locale.h"

#include <clocale>
#include <cstdio>
#include <cstring>

namespace qv::testing {

TurkishLocale::TurkishLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    previous_ = current != nullptr ? current : "C";
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) return;
    // Only a locale that really writes a decimal comma makes the tests mean something.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 0.25);
    active_ = std::strcmp(text, "0,25") == 0;
}

TurkishLocale::~TurkishLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

}  // namespace qv::testing

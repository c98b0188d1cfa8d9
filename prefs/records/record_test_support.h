#pragma once

#include "prefs/records/records.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace qv::ui::testing {

// The text of the error the call throws, empty when it returns.
template <typename Run>
std::string errorOf(Run run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

inline StoredValue storedText(std::string text) { return StoredValue(PreferenceValue(std::move(text))); }

}  // namespace qv::ui::testing

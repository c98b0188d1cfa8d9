#pragma once

#include "prefs/store/preference_value.h"

#include <string>

namespace qv::ui {

// The settings store: typed values by section and key (UTF-8 byte strings).
// Implementations guard themselves; every operation may be called from any
// thread.
class Preferences {
public:
    virtual ~Preferences() = default;

    // The stored value, or null when nothing is stored. The pointer is only
    // good until the same thread asks again for the same pair: read it at once.
    virtual const PreferenceValue* get(const std::string& section, const std::string& key) = 0;
    // Stores the value; the store schedules its own save.
    virtual void set(const std::string& section, const std::string& key, PreferenceValue value) = 0;
    virtual void remove(const std::string& section, const std::string& key) = 0;

protected:
    Preferences() = default;
    Preferences(const Preferences&) = default;
    Preferences& operator=(const Preferences&) = default;
};

}  // namespace qv::ui

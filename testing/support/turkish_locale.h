#pragma once

#include <string>

namespace qv::testing {

// Switches the whole process to the Turkish locale (decimal comma) for the
// life of the object and puts the previous locale back afterwards. active()
// is false when the locale is not installed (scripts/setup.sh makes it).
class TurkishLocale {
public:
    TurkishLocale();
    ~TurkishLocale();
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace qv::testing

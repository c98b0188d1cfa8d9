#pragma once

#include <cstdint>

namespace qv::core::protocol {

// The language of the maintenance notice: from the system's UI language code
// ("en" English, "es" Spanish), anything else the default (Turkish).
enum class MaintenanceLanguage : std::int32_t { Default = 0, English = 1, Spanish = 2 };

}  // namespace qv::core::protocol

#pragma once

#include "prefs/store/preference_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The field grammar the versioned records share.
namespace qv::ui::record_fields {

// Splits at every separator: one more field than separators, empty fields kept.
std::vector<std::string_view> split(std::string_view text, char separator);

// A 32-bit value written exactly as the standard rendering writes it:
// optional '-', no '+', no leading zeros, no blanks ("-0" is not one).
std::optional<std::int32_t> canonicalInt(std::string_view field);
// Digits only (leading zeros allowed), at least one, within 32 bits unsigned.
std::optional<std::uint32_t> plainUnsigned(std::string_view field);
// An optional '-', then digits as above, within 32 bits signed.
std::optional<std::int32_t> plainSigned(std::string_view field);

// The text of a stored value, or null when it holds another kind.
const std::string* textOf(const PreferenceValue& value);

}  // namespace qv::ui::record_fields

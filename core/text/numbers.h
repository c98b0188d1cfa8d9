#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv::core {

// Strict decimal cells of the game-data tables: optional sign, digits only,
// nothing else. Failures throw qv::core::AssetError ("Sayı değil: " or
// "Sayı taşması: " followed by the cell) so that a broken catalog reports like
// any other broken asset.
std::int64_t parseInteger(std::string_view text);
std::int32_t parseInt32(std::string_view text);

// Float cell: blank-trimmed, one trailing f/F/d/D allowed, C-locale decimal.
float parseFloat(std::string_view text);

// Decimal value of text[pos..end], all digits; -1 when there are none, on any
// other byte, or once the value before a digit exceeds 100000.
std::int32_t parseDigitsAt(std::string_view text, std::size_t pos);

}  // namespace qv::core

#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

// Class families: 1 warrior, 2 rogue, 3 mage, 4 priest, 0 none.
int classGroup(std::int32_t classCode);
// 0 for a base class, 1 after the first promotion, 2 after the second.
int promotionTier(std::int32_t classCode);
// "Warrior", "Rogue", "Mage", "Priest", or "Sınıf " and the code.
std::string className(std::int32_t classCode);

bool isWeaponKind(std::uint32_t itemKind);

}  // namespace qv::core

namespace qv::ui {

// The badge of the two ranking positions (only their low bytes count): 0
// without a ranking, else 20 or 30 (second ranking the better one) plus the
// tier of the better position.
int rankBadgeIndex(std::uint32_t firstRank, std::uint32_t secondRank);

// Character and clan names: 1 to 20 UTF-16 units, each character in 32..255.
bool isValidNameText(const std::string& utf8);

}  // namespace qv::ui

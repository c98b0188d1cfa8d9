#include "core/rules/class_rules.h"

#include <algorithm>
#include <array>

#include "core/encoding/utf8.h"

namespace qv::core {
namespace {

constexpr std::int32_t kClassModulus = 100;
constexpr std::array<std::uint32_t, 16> kWeaponKinds = {11, 21, 22, 31, 32, 41, 42, 51, 52, 70, 71, 80, 110, 130, 140, 181};

}  // namespace

int classGroup(std::int32_t classCode) {
    switch (classCode % kClassModulus) {
    case 1: case 5: case 6: return 1;
    case 2: case 7: case 8: return 2;
    case 3: case 9: case 10: return 3;
    case 4: case 11: case 12: return 4;
    default: return 0;
    }
}

int promotionTier(std::int32_t classCode) {
    const std::int32_t remainder = classCode % kClassModulus;
    if (remainder == 6 || remainder == 8 || remainder == 10 || remainder == 12) return 2;
    if (classGroup(classCode) != 0 && remainder > 4) return 1;
    return 0;
}

std::string className(std::int32_t classCode) {
    switch (classGroup(classCode)) {
    case 1: return "Warrior";
    case 2: return "Rogue";
    case 3: return "Mage";
    case 4: return "Priest";
    default: return "Sınıf " + std::to_string(classCode);
    }
}

bool isWeaponKind(std::uint32_t itemKind) {
    return std::find(kWeaponKinds.begin(), kWeaponKinds.end(), itemKind) != kWeaponKinds.end();
}

}  // namespace qv::core

namespace qv::ui {
namespace {

constexpr std::uint32_t kLowestRank = 1;
constexpr std::uint32_t kHighestRank = 200;
constexpr int kFirstBetterBase = 20;
constexpr int kSecondBetterBase = 30;
constexpr std::size_t kMaxNameUnits = 20;
constexpr std::uint32_t kFirstNameCharacter = 32;
constexpr std::uint32_t kLastNameCharacter = 255;

bool counts(std::uint32_t rank) { return rank >= kLowestRank && rank <= kHighestRank; }

int rankTier(std::uint32_t rank) {
    if (rank == 1) return 0;
    if (rank <= 4) return 1;
    if (rank <= 10) return 2;
    if (rank <= 40) return 3;
    if (rank <= 100) return 4;
    return 5;
}

}  // namespace

int rankBadgeIndex(std::uint32_t firstRank, std::uint32_t secondRank) {
    const std::uint32_t first = firstRank & 0xFF;
    const std::uint32_t second = secondRank & 0xFF;
    const bool firstCounts = counts(first);
    const bool secondCounts = counts(second);
    if (!firstCounts && !secondCounts) return 0;
    // A position that does not count is worse than any that does.
    const bool secondBetter = secondCounts && (!firstCounts || second < first);
    const std::uint32_t best = !firstCounts ? second : !secondCounts ? first : std::min(first, second);
    return (secondBetter ? kSecondBetterBase : kFirstBetterBase) + rankTier(best);
}

bool isValidNameText(const std::string& utf8) {
    // Every allowed character is one UTF-16 unit, so the unit limit is a
    // limit on characters.
    const std::vector<std::uint32_t> codePoints = core::text::decodeUtf8(utf8);
    return !codePoints.empty() && codePoints.size() <= kMaxNameUnits &&
           std::all_of(codePoints.begin(), codePoints.end(),
                       [](std::uint32_t c) { return c >= kFirstNameCharacter && c <= kLastNameCharacter; });
}

}  // namespace qv::ui

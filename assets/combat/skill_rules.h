#pragma once

#include <cstdint>

namespace qv::core {

struct Skill;

// The tier (1 to 4) of the four pairs of tiered item skills, 0 for others.
int itemTierOf(std::uint32_t skillId);
// The item a skill needs: for tiered skills 379058000 + 1000 × tier instead
// of the skill's column 6.
std::int32_t neededItemOf(const Skill& skill);

bool isPassiveSkill(const Skill& skill);
bool isRecoverySkill(const Skill& skill);

}  // namespace qv::core

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv::core {

class AssetSource;

inline constexpr const char* kSkillPresentationPath = "live/ui/lumora/skill-presentation/basic.tsv";
inline constexpr const char* kSkillPresentationIconFolder = "live/ui/lumora/skill-presentation/icons/";

// Display data of one skill, in the column order of the file.
struct SkillPresentationRow {
    std::int32_t skillId = 0;
    std::int32_t classCode = 0;
    std::int32_t reserved = 0;
    std::int32_t byteValue = 0;
    std::int32_t tenStepValue = 0;
    std::int32_t iconId = 0;
    std::string shortText;
    std::string longText;
    std::string iconPath;
};

// Immutable once loaded; shared as a pointer to const.
struct SkillPresentationTable {
    std::vector<SkillPresentationRow> rows;     // ascending skill id
    std::map<std::int32_t, std::string> icons;  // icon id -> WebP bytes
    std::string sourceDigest;                   // 64 lower-case hex digits
    std::uint64_t fingerprint = 1;              // never 0
};

using KnownSkillPredicate = std::function<bool(std::int32_t skillId)>;

// Loads the table. An absent or empty file is not an error: the result is
// null and `status` says why. A malformed file throws AssetError. On success
// `status` is cleared. Icons are read only for skills that `isKnownSkill`
// rejects, since the combat tables already carry the others.
std::shared_ptr<const SkillPresentationTable> loadSkillPresentation(const AssetSource& assets,
                                                                    const KnownSkillPredicate& isKnownSkill,
                                                                    std::string& status);

}  // namespace qv::core

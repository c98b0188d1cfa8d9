#include "assets/armor/cospre_bonuses.h"

#include "assets/source/asset_source.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr const char* kCosprePath = "live/cospre-bonuses.tsv";
constexpr std::size_t kCospreFields = 1 + kCospreBonusValues;

}  // namespace

CospreBonuses loadCospreBonuses(const AssetSource& source) {
    CospreBonuses bonuses;
    for (const std::string& line : splitLines(source.read(kCosprePath))) {
        const std::vector<std::string> fields = splitFields(line, false);
        if (fields.size() != kCospreFields) throw AssetError("COSPRE bonus metadata");
        auto values = std::make_shared<CospreBonus>();
        for (int k = 0; k < kCospreBonusValues; ++k) (*values)[k] = parseInt32(fields[k + 1]);
        const std::int64_t itemId = parseInteger(fields[0]);
        if (!bonuses.emplace(itemId, std::move(values)).second) throw AssetError("Duplicate COSPRE bonus metadata");
    }
    return bonuses;
}

}  // namespace qv::core

#include "assets/combat/effect_spec.h"

#include <vector>

#include "assets/source/asset_source.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr std::size_t kTextColumn = 9;
constexpr std::size_t kSecondFlagColumn = 10;
constexpr std::int32_t kKindWithImpliedSecondFlag = 3;

std::shared_ptr<const EffectSpec> readEffect(const std::vector<std::string>& row) {
    auto effect = std::make_shared<EffectSpec>();
    effect->text = row.at(kTextColumn);  // the longest column every row must have
    effect->id = parseInt32(row[0]);
    effect->kind = parseInt32(row[1]);
    effect->type = parseInt32(row[2]);
    effect->durationSeconds = parseInt32(row[3]);
    for (std::size_t i = 0; i < effect->extraValues.size(); ++i) effect->extraValues[i] = parseInt32(row[5 + i]);
    effect->flag = row[4] == "1";
    effect->secondFlag = row.size() > kSecondFlagColumn ? row[kSecondFlagColumn] == "1"
                                                        : effect->kind == kKindWithImpliedSecondFlag && !effect->flag;
    return effect;
}

}  // namespace

BuffEffects loadBuffEffects(const AssetSource& source) {
    BuffEffects effects;
    for (const auto& row : readTableRows(source.read(kBuffEffectsPath))) {
        auto effect = readEffect(row);
        const std::int32_t id = effect->id;
        effects[id] = std::move(effect);
    }
    return effects;
}

}  // namespace qv::core

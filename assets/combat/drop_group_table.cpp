#include "assets/combat/drop_group_table.h"

#include <exception>

#include "assets/source/asset_source.h"
#include "core/diag/log.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr std::size_t kMinFields = 3;
constexpr char kCommentMark = '#';
constexpr std::string_view kSelectorKind = "M";
constexpr std::string_view kAlternateKind = "R";

}  // namespace

std::vector<std::string> splitCommaFields(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    while (pieces.size() >= 2 && pieces.back().empty()) pieces.pop_back();
    if (pieces.size() == 1 && pieces.front().empty()) pieces.clear();
    return pieces;
}

void DropGroupTable::ensureLoaded() {
    if (loaded) return;
    loaded = true;

    // Built aside and swapped in whole, so a failure leaves nothing half-read.
    std::unordered_map<std::int32_t, Members> normal;
    std::unordered_map<std::int32_t, Members> alternate;
    std::set<std::int32_t> selectors;
    try {
        if (source == nullptr) throw AssetError(std::string("Asset bulunamadı: ") + kDropGroupsPath);
        for (const auto& line : splitLines(source->read(kDropGroupsPath))) {
            const auto fields = splitFields(line, false);
            if (fields.size() < kMinFields || fields[0].starts_with(kCommentMark)) continue;
            const std::int32_t group = parseInt32(fields[1]);
            if (fields[0] == kSelectorKind) {
                selectors.insert(group);
                continue;
            }
            Members members;
            for (const auto& piece : splitCommaFields(fields[2])) members.push_back(parseInteger(piece));
            (fields[0] == kAlternateKind ? alternate : normal)[group] = std::move(members);
        }
    } catch (const std::exception& e) {
        // The drop browser simply shows no groups; say once why.
        pc::debugLog("DROP_GROUPS_LOAD_FAILED error=" + std::string(e.what()));
        normalGroups.clear();
        alternateGroups.clear();
        alternateSelectors.clear();
        return;
    }
    normalGroups = std::move(normal);
    alternateGroups = std::move(alternate);
    alternateSelectors = std::move(selectors);
}

const DropGroupTable::Members* DropGroupTable::resolve(std::int32_t group, std::int32_t selector) const {
    if (alternateSelectors.contains(selector)) {
        if (auto found = alternateGroups.find(group); found != alternateGroups.end()) return &found->second;
    }
    auto found = normalGroups.find(group);
    return found != normalGroups.end() ? &found->second : nullptr;
}

}  // namespace qv::core

#include "assets/pack/image_alias_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {
namespace {

constexpr std::string_view kMagic = "QVIMG001";
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kRecordSize = 128;
constexpr std::size_t kNameSize = 64;
constexpr std::uint32_t kMaxRecords = 65536;

bool isLowerHexName(std::string_view name) {
    for (const char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

PackEntryMap readImageAliasTable(std::string_view content, const PackEntryMap& stored) {
    if (content.size() < kHeaderSize || content.substr(0, kMagic.size()) != kMagic)
        throw AssetError("Image alias header");
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4; ++i) count |= std::uint32_t(std::uint8_t(content[8 + i])) << (8 * i);
    if (count > kMaxRecords || content.size() != kHeaderSize + std::size_t(count) * kRecordSize)
        throw AssetError("Image alias bounds");

    PackEntryMap aliases;
    std::vector<std::string_view> targets;
    targets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view record = content.substr(kHeaderSize + i * kRecordSize, kRecordSize);
        const std::string_view alias = record.substr(0, kNameSize);
        const std::string_view target = record.substr(kNameSize, kNameSize);
        if (alias == target || !isLowerHexName(alias) || !isLowerHexName(target))
            throw AssetError("Image alias identity");
        const auto found = stored.find(std::string(target));
        if (found == stored.end()) throw AssetError("Image alias target or duplicate");
        if (!aliases.emplace(std::string(alias), found->second).second)
            throw AssetError("Image alias target or duplicate");
        targets.push_back(target);
    }
    // Every alias resolves in one step: no target may itself be an alias here.
    for (const std::string_view target : targets)
        if (aliases.count(std::string(target)) != 0) throw AssetError("Image alias chain");
    return aliases;
}

}  // namespace qv::core

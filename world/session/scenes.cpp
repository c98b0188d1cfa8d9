#include "world/session/scenes.h"

#include <cmath>
#include <utility>

#include "core/snapshot/player.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::int32_t kLowestPlayerId = 1;
constexpr std::int32_t kHighestPlayerId = 9999;
constexpr std::int32_t kDeathEvent = 17;
constexpr std::size_t kIdField = 0;
constexpr std::size_t kKindField = 1;
constexpr std::size_t kXField = 2;
constexpr std::size_t kZField = 3;
constexpr std::size_t kHeightField = 4;
constexpr std::size_t kValueField = 13;
constexpr std::size_t kTypeField = 11;
constexpr std::size_t kPositionRecordFloats = 8;
constexpr int kFirstHiddenType = 82;
constexpr int kLastHiddenType = 87;

float field(const NpcScene::Record& record, std::size_t index) {
    return index < record.size() ? record[index] : 0.0f;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> PlayerScene::acceptRegion(int, protocol::Reader& reader) {
    reader.skipToEnd();
    return {};
}

void PlayerScene::markDead(std::int32_t id) {
    const auto found = table_.find(id);
    if (found == table_.end() && (id < kLowestPlayerId || id > kHighestPlayerId)) return;
    dead_.insert(id);
    if (found != table_.end()) {
        auto copy = std::make_shared<Player>(*found->second);
        copy->visible = true;
        copy->stateFlags = 0;
        copy->stateValue = 0;
        found->second = std::move(copy);
        ++revision;
    }
}

void PlayerScene::move(std::int32_t id, float, float, float, float) {
    if (table_.count(id) != 0) ++revision;
}

void PlayerScene::setState(std::int32_t id, std::int32_t, std::uint32_t value) {
    const auto found = table_.find(id);
    if (found == table_.end()) return;
    auto copy = std::make_shared<Player>(*found->second);
    copy->stateValue = value;
    found->second = std::move(copy);
    ++revision;
}

std::int32_t PlayerScene::nationOf(std::int32_t) const {
    return 0;
}

void PlayerScene::upsert(std::shared_ptr<const Player> player) {
    const std::int32_t id = player->id;
    table_[id] = std::move(player);
    ++revision;
}

void PlayerScene::clear() {
    table_.clear();
    dead_.clear();
    ++revision;
    ++revision2;
}

std::vector<std::shared_ptr<const Player>> PlayerScene::players() const {
    std::vector<std::shared_ptr<const Player>> list;
    list.reserve(table_.size());
    for (const auto& entry : table_) list.push_back(entry.second);
    return list;
}

std::vector<std::vector<std::uint8_t>> NpcScene::accept(int, protocol::Reader& reader, std::vector<std::int32_t>&) {
    reader.skipToEnd();
    return {};
}

std::vector<std::int32_t> NpcScene::deathEvent(std::int32_t id) const {
    std::vector<std::int32_t> event{kDeathEvent, id};
    for (const Record& record : records_) {
        if (static_cast<std::int32_t>(field(record, kIdField)) != id) continue;
        for (const std::size_t at : {kXField, kZField, kHeightField}) {
            event.push_back(static_cast<std::int32_t>(std::lround(field(record, at) * 10.0f)));
        }
        break;
    }
    return event;
}

std::vector<WorldObjectEntry> NpcScene::positions() const {
    std::vector<WorldObjectEntry> entries;
    entries.reserve(records_.size());
    for (const Record& record : records_) {
        const int type = static_cast<int>(field(record, kTypeField));
        if (type >= kFirstHiddenType && type <= kLastHiddenType) continue;
        entries.push_back(WorldObjectEntry{field(record, kIdField), field(record, kKindField)});
    }
    return entries;
}

std::vector<float> NpcScene::positionRecords() const {
    std::vector<float> floats;
    floats.reserve(records_.size() * kPositionRecordFloats);
    for (const Record& record : records_) {
        const int type = static_cast<int>(field(record, kTypeField));
        if (type >= kFirstHiddenType && type <= kLastHiddenType) continue;
        for (std::size_t at = 0; at < kPositionRecordFloats; ++at) floats.push_back(field(record, at));
    }
    return floats;
}

std::shared_ptr<const std::map<std::int32_t, float>> NpcScene::valueMap() {
    if (!dirty_ && values_) return values_;
    auto values = std::make_shared<std::map<std::int32_t, float>>();
    for (const Record& record : records_) {
        values->emplace(static_cast<std::int32_t>(field(record, kIdField)),
                        static_cast<float>(static_cast<std::int32_t>(field(record, kValueField))));
    }
    values_ = std::move(values);
    dirty_ = false;
    ++mapBuilds;
    return values_;
}

void NpcScene::add(Record record) {
    records_.push_back(std::move(record));
    dirty_ = true;
    ++revision;
}

void NpcScene::markChanged() {
    dirty_ = true;
    ++revision;
}

void NpcScene::clear() {
    if (!records_.empty()) dirty_ = true;
    records_.clear();
    ++revision;
}

}  // namespace qv::core

#include "world/session/world_records.h"

#include <utility>

#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/publish_rules.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

constexpr const char* kBadAntiAfkList = "Invalid Anti-AFK list.";
constexpr std::uint8_t kSyncAsk = 0x00;
constexpr std::uint8_t kSyncVersion = 0x01;

}  // namespace

void LatencyRecord::store(std::int64_t latencyMs, std::int64_t arrivalMs) {
    // Taken as unsigned, so an unknown (-1) latency is never stored either.
    if (static_cast<std::uint64_t>(latencyMs) > static_cast<std::uint64_t>(kMaxLatencyMs)) return;
    std::lock_guard lock(mutex_);
    latencyMs_ = latencyMs;
    arrivalMs_ = arrivalMs;
}

std::int32_t LatencyRecord::publishedAt(std::int64_t nowMs) const {
    std::lock_guard lock(mutex_);
    if (latencyMs_ < 0) return -1;
    return publishedTimedValue(static_cast<std::int32_t>(latencyMs_), arrivalMs_, nowMs);
}

bool AntiAfkState::accept(int opcode, protocol::Reader& reader) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kAntiAfkList)) return false;
    reader.u8();
    const std::uint16_t count = reader.u16();
    if (reader.remaining() != std::uint64_t{count} * 2) protocol::refuse(kBadAntiAfkList);
    std::set<std::int32_t> ids;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t id = reader.u16();
        if (id != 0) ids.insert(id);
    }
    reader.expectEnd();
    std::lock_guard lock(mutex_);
    ids_ = std::move(ids);
    return true;
}

std::set<std::int32_t> AntiAfkState::ids() const {
    std::lock_guard lock(mutex_);
    return ids_;
}

void ServerTimeState::setDisplayName(std::string name) {
    std::lock_guard lock(mutex_);
    displayName_ = std::move(name);
}

std::string ServerTimeState::displayName() const {
    std::lock_guard lock(mutex_);
    return displayName_;
}

std::string ServerTimeState::clockText() const {
    std::lock_guard lock(mutex_);
    return clockText_;
}

MobileCamps::MobileCamps() : data_(std::make_shared<const Data>()) {}

void MobileCamps::accept(protocol::Reader& reader) {
    reader.skipToEnd();
}

std::shared_ptr<const MobileCamps::Data> MobileCamps::data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

TargetInspection::TargetInspection(SendFunction sendFunction) : send_(std::move(sendFunction)) {}

void TargetInspection::updateTargetHp(std::int32_t id, std::int32_t hp, std::int32_t maximum, std::int32_t,
                                      std::int32_t, double) {
    std::lock_guard lock(mutex_);
    target_ = Target{id, hp, maximum};
}

void TargetInspection::acceptEffect(protocol::Reader& reader, double) {
    reader.skipToEnd();
}

void TargetInspection::acceptDrops(protocol::Reader& reader, double) {
    reader.skipToEnd();
}

void TargetInspection::resetForZone() {
    std::lock_guard lock(mutex_);
    target_ = Target{};
}

TargetInspection::Target TargetInspection::target() const {
    std::lock_guard lock(mutex_);
    return target_;
}

LiveTableState::LiveTableState(std::uint8_t subOpcode, SendFunction sendFunction)
    : subOpcode_(subOpcode), send_(std::move(sendFunction)) {}

void LiveTableState::requestSync() const {
    std::uint32_t current = 0;
    {
        std::lock_guard lock(mutex_);
        current = version_;
    }
    protocol::Writer request;
    request.u8(protocol::op::kExtended).u8(subOpcode_).u8(kSyncAsk).u8(kSyncVersion).u32(current);
    if (!send_) {
        reportEmptyCallback("LiveTableState::send");
        return;
    }
    send_(request.take());
}

void LiveTableState::apply(protocol::Reader& reader) {
    reader.skipToEnd();
}

std::uint32_t LiveTableState::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

void GmZoneRosterState::accept(protocol::Reader& reader, std::int32_t) {
    reader.skipToEnd();
}

void GmZoneRosterState::dropForZone() {
    std::lock_guard lock(mutex_);
    ++drops_;
}

std::int32_t GmZoneRosterState::dropped() const {
    std::lock_guard lock(mutex_);
    return drops_;
}

}  // namespace qv::core

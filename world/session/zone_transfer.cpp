#include "world/session/zone_transfer.h"

#include <stdexcept>
#include <utility>

#include "core/errors/protocol_error.h"
#include "core/rules/zone_names.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/families.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kAccepted = 1;
constexpr std::uint8_t kLevelTooLow = 2;
constexpr std::uint64_t kZoneChangeBytes = 13;
constexpr float kTenths = 10.0f;

constexpr const char* kTooManyGates = "Gate list too long.";
constexpr const char* kBadGateList = "Invalid gate list.";
constexpr const char* kRejected = "The server rejected the gate transfer.";
constexpr const char* kOutsideMap = "The server target is outside the map.";

// Read whole before anything is stored, so a refused list changes nothing.
std::vector<ZoneTransfer::Gate> readGates(protocol::Reader& reader) {
    const std::uint16_t count = reader.u16();
    if (count > ZoneTransfer::kMaxGates) protocol::refuse(kTooManyGates);
    std::vector<ZoneTransfer::Gate> gates(count);
    for (ZoneTransfer::Gate& gate : gates) {
        gate.id = reader.u16();
        gate.name = reader.text(ZoneTransfer::kMaxNameBytes);
        gate.description = reader.text(ZoneTransfer::kMaxDescriptionBytes);
        gate.first = reader.u16();
        gate.second = reader.u16();
        gate.third = reader.u32();
    }
    reader.expectEnd();
    return gates;
}

std::string transferMessage(std::uint8_t result, std::int32_t level) {
    if (result == kAccepted) return {};
    if (result == kLevelTooLow) return "Your level is too low for this zone (" + std::to_string(level) + ").";
    return kRejected;
}

}  // namespace

ZoneTransfer::ZoneTransfer() : published(std::make_shared<const GateList>()) {}

void ZoneTransfer::acceptGates(protocol::Reader& reader) {
    const std::uint8_t sub = reader.u8();
    if (sub == protocol::gates::kList) {
        std::vector<Gate> list = readGates(reader);
        gates = std::move(list);
        pendingValue = 0;
        message.clear();
        ++revision;
        publish(true);
    } else if (sub == protocol::gates::kTransferAnswer) {
        const std::uint8_t result = reader.u8();
        const std::int32_t level = reader.remaining() > 0 ? reader.u8() : 0;
        reader.expectEnd();
        gates.clear();
        message = transferMessage(result, level);
        ++revision;
        publish(false);
    } else {
        protocol::refuse(kBadGateList);
    }
}

void ZoneTransfer::applyZoneChange(protocol::Reader& reader, Snapshot& snapshot, std::int64_t nowMs) {
    if (reader.remaining() != kZoneChangeBytes) {
        protocol::refuse(("Invalid zone change length: " + std::to_string(reader.remaining())).c_str());
    }
    const std::int32_t zone = reader.u16();
    reader.skip(2);
    const std::uint16_t x = reader.u16();
    const std::uint16_t z = reader.u16();
    const auto y = static_cast<std::int16_t>(reader.u16());
    reader.skip(3);
    reader.expectEnd();
    int extent = 0;
    try {
        extent = zoneMapExtent(zone);
    } catch (const std::runtime_error&) {
        protocol::refuse(("This zone is not available yet: " + std::to_string(zone)).c_str());
    }
    if (x / kTenths > static_cast<float>(extent) || z / kTenths > static_cast<float>(extent)) protocol::refuse(kOutsideMap);

    snapshot.zone = zone;
    snapshot.x = x / kTenths;
    snapshot.z = z / kTenths;
    snapshot.y = y / kTenths;
    ++snapshot.positionRevision;
    if (loadPhase == kLoaded) ++skipConfirmations;
    loadPhase = kLoading;
    ++zoneChanges;
    loadDeadlineMs = nowMs + kLoadTimeoutMs;
    askedGate = -1;
    gates.clear();
    publish(false);
}

void ZoneTransfer::publish(bool isList) {
    auto next = std::make_shared<GateList>();
    next->askedGate = askedGate;
    next->revision = revision;
    next->isList = isList;
    next->gates = gates;
    next->message = message;
    published = std::move(next);
}

}  // namespace qv::core

#include "world/session/world_session.h"

#include "core/diag/clock.h"
#include "core/snapshot/publish_rules.h"
#include "protocol/compress/world_packet_decompress.h"
#include "protocol/login/login_messages.h"
#include "protocol/net/channel.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/net/reconnect_control.h"
#include "protocol/wire/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core {

using protocol::ProtocolError;

WorldSession::WorldSession(std::unique_ptr<net::Channel> channel, std::string serverName, net::Characters characters,
                           net::LoginSettings settings)
    : channel_(std::move(channel)),
      serverName_(std::move(serverName)),
      characters_(std::move(characters)),
      settings_(std::move(settings)) {}

WorldSession::~WorldSession() {
    if (channel_) channel_->close();
}

void WorldSession::enterWorld(std::size_t slotIndex, const net::LoginProgress& progress) {
    net::enterWorld(*this, slotIndex, progress);
}

std::shared_ptr<const Snapshot> WorldSession::snapshot() const {
    std::lock_guard lock(snapshotMutex_);
    return published_;
}

bool WorldSession::gameStarted() const {
    std::lock_guard lock(mutex_);
    return gameStarted_;
}

bool WorldSession::receiving() const {
    std::lock_guard lock(mutex_);
    return receiving_;
}

void WorldSession::setRememberedLogin(std::string value) {
    std::lock_guard lock(mutex_);
    rememberedLogin_ = std::move(value);
}

std::string WorldSession::rememberedLogin() const {
    std::lock_guard lock(mutex_);
    return rememberedLogin_;
}

std::shared_ptr<net::ReconnectContext> WorldSession::sessionReconnect() const {
    return channel_ ? channel_->reconnect() : nullptr;
}

void WorldSession::close() {
    if (!channel_) return;
    if (const auto& context = channel_->reconnect()) context->clear();
    channel_->close();
}

net::Channel& WorldSession::channel() {
    if (!channel_) throw ProtocolError("The world session did not start.", ProtocolError::kMalformed);
    return *channel_;
}

std::optional<std::vector<std::uint8_t>> WorldSession::handlePacket(std::int64_t deadlineMs) {
    net::Channel& connection = channel();
    for (;;) {
        std::optional<std::vector<std::uint8_t>> payload = connection.waitPacket(deadlineMs, true);
        if (!payload) {
            if (steadyMillis() >= deadlineMs) return std::nullopt;
            continue;
        }
        // Reconnect control is consumed here; the session goes on waiting.
        if (net::readReconnectControl(*payload, connection.reconnect(), connection) != net::kNotReconnectControl)
            continue;
        if (payload->empty()) throw ProtocolError("Empty world packet.", ProtocolError::kMalformed);
        std::vector<std::uint8_t> plain = protocol::decompressWorldPacket(*payload);
        if (plain.empty()) throw ProtocolError("Empty world packet.", ProtocolError::kMalformed);
        std::lock_guard lock(mutex_);
        ++receiveCounts_[plain[0]];
        ++packetsReceived_;
        return plain;
    }
}

void WorldSession::dispatch(std::uint8_t, protocol::Reader&) {
    // The per-feature states of the session state hub take their packets here.
}

void WorldSession::handleSidePacket(std::vector<std::uint8_t> packet) {
    protocol::Reader reader(std::move(packet));
    const std::uint8_t opcode = reader.u8();
    dispatch(opcode, reader);
}

void WorldSession::applyWorldEntryPacket(std::uint8_t opcode, protocol::Reader& reader) {
    dispatch(opcode, reader);
}

Snapshot WorldSession::readMyInfoPacket(protocol::Reader& reader, std::int32_t zone) {
    return protocol::readMyInfo(reader, zone);
}

bool WorldSession::characterSelected() const {
    std::lock_guard lock(mutex_);
    return characterSelected_;
}

void WorldSession::markCharacterSelected() {
    std::lock_guard lock(mutex_);
    characterSelected_ = true;
}

void WorldSession::setLiveSnapshot(Snapshot snapshot) {
    std::lock_guard lock(mutex_);
    live_ = std::move(snapshot);
}

void WorldSession::markGameStarted() {
    std::lock_guard lock(mutex_);
    gameStarted_ = true;
    if (live_) live_->inWorld = true;
}

void WorldSession::startReceiving() {
    std::lock_guard lock(mutex_);
    receiving_ = true;
}

void WorldSession::publishSnapshot() {
    auto next = std::make_shared<Snapshot>();
    {
        std::lock_guard lock(mutex_);
        if (!live_) throw ProtocolError("The world session did not start.", ProtocolError::kMalformed);
        *next = *live_;
        next->packetsReceived = packetsReceived_;
        next->packetCounts = formatPacketCounts(receiveCounts_);
    }
    std::lock_guard lock(snapshotMutex_);
    published_ = std::move(next);
}

}  // namespace qv::core

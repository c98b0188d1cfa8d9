#include "world/session/world_session.h"

#include <chrono>
#include <cmath>

#include "core/crypto/md5.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "core/errors/protocol_error.h"
#include "core/secure/wipe.h"
#include "core/snapshot/publish_rules.h"
#include "protocol/compress/world_packet_decompress.h"
#include "protocol/login/login_messages.h"
#include "protocol/net/channel.h"
#include "protocol/net/operation.h"
#include "protocol/net/receive_pump.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/net/reconnect_control.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/party/party_state.h"

namespace qv::core {
namespace {

using protocol::ProtocolError;
namespace op = protocol::op;
namespace ext = protocol::ext;

constexpr std::uint8_t kDeviceAsk = 0x01;
constexpr std::uint8_t kDeviceAccepted = 0x01;
constexpr std::size_t kDeviceQuestionBytes = 3;
constexpr std::uint32_t kGameMasterFlag = 0x10;
constexpr std::int32_t kSiegeZone = 30;
constexpr std::int32_t kSiegeRunningPhase = 2;
constexpr int kReconnectRequested = 0;
constexpr double kMillisPerSecond = 1000.0;

constexpr const char* kNotStarted = "The world session did not start.";
constexpr const char* kEmptyPacket = "Empty world packet.";
constexpr const char* kReconnectAsked = "The server asked for a reconnect.";
constexpr const char* kDeviceRejected = "Mobile device verification rejected.";
constexpr const char* kRedirected =
    "The server redirected to another game channel. This build does not support channel change yet.";
constexpr const char* kZoneLoadTimedOut = "Zone loading timed out.";
constexpr const char* kSilentServer = "No answer from the server for a long time.";

double defaultClock() {
    return static_cast<double>(steadyMillis()) / kMillisPerSecond;
}

// The device verification result (0xE9 0xDC 0x01): accepted only with an
// answer byte 1 and a result byte 1.
void checkDeviceResult(const std::vector<std::uint8_t>& packet) {
    protocol::Reader reader{std::vector<std::uint8_t>(packet)};
    reader.skip(2);
    const std::uint8_t answer = reader.u8();
    const std::uint8_t result = reader.u8();
    if (answer != kDeviceAsk || result != kDeviceAccepted) throw ProtocolError(kDeviceRejected, ProtocolError::kSessionEnded);
    reader.expectEnd();
}

bool isDeviceResult(const std::vector<std::uint8_t>& packet) {
    return packet.size() > 2 && packet[0] == op::kExtended && packet[1] == ext::kZoneProgress &&
           packet[2] == ext::kZoneProgressDeviceResult;
}

bool isDeviceQuestion(const std::vector<std::uint8_t>& packet) {
    return packet.size() == kDeviceQuestionBytes && packet[0] == op::kExtended && packet[1] == ext::kDeviceQuestion &&
           packet[2] == kDeviceAsk;
}

}  // namespace

std::vector<std::uint8_t> deviceAnswer(const std::string& devicePrefix, const std::string& account,
                                       std::int64_t stampMs) {
    std::string text = devicePrefix + std::to_string(stampMs) + "0";
    for (const char c : account) text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    std::string digest = md5Hex(text);
    secureWipe(text);
    protocol::Writer answer;
    answer.u8(op::kExtended).u8(ext::kDeviceQuestion);
    answer.u64(static_cast<std::uint64_t>(stampMs)).u64(static_cast<std::uint64_t>(stampMs));
    answer.writeString16(digest).u8(0).u64(static_cast<std::uint64_t>(stampMs));
    secureWipe(digest);
    return answer.take();
}

WorldSession::WorldSession(std::unique_ptr<net::Channel> channel, std::string account, net::Characters characters,
                           net::LoginSettings settings)
    : clock(&defaultClock),
      millis(&steadyMillis),
      characters_(std::move(characters)),
      state([this](const std::vector<std::uint8_t>& packet) { sendDirect(packet); }),
      targetInspection([this](const std::vector<std::uint8_t>& packet) { sendDirect(packet); }),
      skillRules(ext::kSkillRules, [this](const std::vector<std::uint8_t>& packet) { sendDirect(packet); }),
      liveShops(ext::kLiveShops, [this](const std::vector<std::uint8_t>& packet) { sendDirect(packet); }),
      liveSets(ext::kLiveSets, [this](const std::vector<std::uint8_t>& packet) { sendDirect(packet); }),
      channel_(std::move(channel)),
      account_(std::move(account)),
      settings_(std::move(settings)) {}

WorldSession::~WorldSession() {
    try {
        close();
    } catch (const std::exception& error) {
        pc::debugLog(std::string("world session close: ") + error.what());
    }
}

void WorldSession::enterWorld(std::size_t slotIndex, const net::LoginProgress& progress) {
    net::enterWorld(*this, slotIndex, progress);
}

void WorldSession::setServerName(std::string name) {
    serverName_ = name;
    serverTime.setDisplayName(std::move(name));
}

std::shared_ptr<const Snapshot> WorldSession::snapshot() const {
    std::lock_guard lock(publishMutex_);
    return published_;
}

std::shared_ptr<const Snapshot> WorldSession::snapshotOr(const std::shared_ptr<const Snapshot>& fallback) const {
    std::lock_guard lock(publishMutex_);
    return published_ ? published_ : fallback;
}

std::shared_ptr<const Snapshot> WorldSession::publishCurrent() {
    auto next = std::make_shared<Snapshot>();
    {
        std::lock_guard lock(state.mutex);
        if (!character_) throw ProtocolError(kNotStarted, ProtocolError::kMalformed);
        Snapshot& live = *character_;
        if (live.playersRevision != static_cast<std::uint32_t>(players.revision)) {
            live.players = players.players();
            live.playersRevision = static_cast<std::uint32_t>(players.revision);
        }
        *next = live;
        if (!(next->authority == 0 && (next->stateFlags & kGameMasterFlag) != 0)) next->gmRoster.reset();
        // The party is the one record a later packet changes in place: the
        // published copy gets its own.
        if (live.party) next->party = std::make_shared<PartyState>(*live.party);
        next->busy = state.busy(false, true, true, true);
        next->busyCleared = next->busy && !state.busy(true, true, true, false) && !state.anyModal();
        next->worldObjectsRevision = static_cast<std::uint32_t>(npcs.revision);
        next->worldObjects = npcs.positions();
        next->worldObjectIndex = npcs.valueMap();
        next->zazozSiegeActive = false;
        if (next->zone == kSiegeZone) {
            std::lock_guard siege(state.castleSiegeTimer.mutex);
            next->zazozSiegeActive =
                state.castleSiegeTimer.zone == kSiegeZone && state.castleSiegeTimer.phase == kSiegeRunningPhase;
        }
        next->packetsReceived = static_cast<std::uint32_t>(packetsReceived_);
        next->packetCounts = formatPacketCounts(opcodeCounts_);
        state.challenge.syncOwner(next->id, next->zone);
    }
    next->timedValue = latency.publishedAt(millis());
    next->antiAfkIds = antiAfk.ids();
    next->sessionCounter = static_cast<std::uint32_t>(movesSent_.load());
    std::shared_ptr<const Snapshot> published = std::move(next);
    std::lock_guard lock(publishMutex_);
    published_ = published;
    return published;
}

Snapshot& WorldSession::characterSnapshot() {
    std::lock_guard lock(state.mutex);
    if (character_) return *character_;
    // Each thread parses into its own scratch record, so a handler's effects
    // before world entry are thrown away and never shared between threads.
    thread_local Snapshot scratch;
    scratch = Snapshot{};
    scratch.party = std::make_shared<PartyState>();
    return scratch;
}

std::optional<std::vector<std::uint8_t>> WorldSession::receivePacket(std::int64_t deadlineMs, bool keepWaiting) {
    net::Channel& connection = channel();
    if (connection.operation()) connection.operation()->throwIfCancelled();
    std::optional<std::vector<std::uint8_t>> packet;
    if (receiver_) {
        std::optional<net::ReceivePump::Packet> taken = receiver_->take();
        if (taken) {
            lastPacketAt_ = taken->arrivalMs;
            packet = std::move(taken->bytes);
        }
    } else {
        packet = connection.waitPacket(deadlineMs, keepWaiting);
        lastPacketAt_ = millis();
    }
    if (!packet) return std::nullopt;
    if (packet->empty()) throw ProtocolError(kEmptyPacket, ProtocolError::kMalformed);
    std::vector<std::uint8_t> plain = protocol::decompressWorldPacket(*packet);
    if (plain.empty()) throw ProtocolError(kEmptyPacket, ProtocolError::kMalformed);
    if (net::readReconnectControl(plain, connection.reconnect(), connection) == kReconnectRequested) {
        throw ProtocolError(kReconnectAsked, ProtocolError::kReconnectAsked);
    }
    if (isDeviceResult(plain)) {
        checkDeviceResult(plain);
        if (!deviceVerified_) {
            deviceVerified_ = true;
            skillRules.requestSync();
            liveShops.requestSync();
            liveSets.requestSync();
        }
    }
    {
        std::lock_guard lock(state.mutex);
        ++packetsReceived_;
        ++opcodeCounts_[plain[0]];
    }
    if (plain[0] == op::kChannelRedirect) throw ProtocolError(kRedirected, ProtocolError::kMalformed);
    if (isDeviceQuestion(plain)) sendDeviceAnswer();
    return plain;
}

void WorldSession::sendDeviceAnswer() {
    const auto& prefix = channel().settings().cipher.devicePrefix;
    std::string text(prefix.begin(), prefix.end());
    std::vector<std::uint8_t> answer = deviceAnswer(text, account_, millis());
    secureWipe(text);
    channel().send(answer);
}

void WorldSession::poll() {
    {
        std::lock_guard lock(zoneMutex);
        if (zoneTransfer.loadPhase != ZoneTransfer::kIdle && millis() > zoneTransfer.loadDeadlineMs) {
            throw ProtocolError(kZoneLoadTimedOut, ProtocolError::kMalformed);
        }
    }
    {
        std::lock_guard lock(state.mutex);
        if (!character_ || !entered_) throw ProtocolError(kNotStarted, ProtocolError::kMalformed);
    }
    std::optional<std::vector<std::uint8_t>> packet = receivePacket(millis() + kPumpDeadlineMs, true);
    if (packet) {
        protocol::Reader reader(std::move(*packet));
        const int opcode = reader.u8();
        processWorldPacket(opcode, reader);
    } else if (millis() - lastPacketAt_ > kSilenceLimitMs) {
        throw ProtocolError(kSilentServer, ProtocolError::kTimedOut);
    }
    publishCurrent();
}

bool WorldSession::popCombatEvent(std::vector<std::int32_t>& out) {
    std::lock_guard lock(eventMutex_);
    if (combatEvents_.empty()) return false;
    out = std::move(combatEvents_.front());
    combatEvents_.pop_front();
    return true;
}

void WorldSession::pushCombatEvent(std::vector<std::int32_t> event) {
    std::lock_guard lock(eventMutex_);
    if (combatEvents_.size() >= kMaxCombatEvents) return;
    combatEvents_.push_back(std::move(event));
}

void WorldSession::purgeCombatEvents(bool zoneChange) {
    constexpr std::int32_t kSkillPointEvent = 50;
    constexpr std::int32_t kSkillEffectEvent = 49;
    constexpr std::int32_t kTrackedSkill = 472001;
    std::lock_guard lock(eventMutex_);
    std::erase_if(combatEvents_, [&](const std::vector<std::int32_t>& event) {
        if (event.empty()) return false;
        if (event[0] == kSkillPointEvent) return true;
        return zoneChange && event.size() >= 3 && event[0] == kSkillEffectEvent && (event[1] == 9 || event[1] == 4) &&
               event[2] == kTrackedSkill;
    });
}

bool WorldSession::isBusy() const {
    return state.busy(false, true, true, true);
}

bool WorldSession::isBusyNarrow() const {
    return state.busy(false, true, true, false);
}

void WorldSession::clearPendingSkill() {
    std::lock_guard lock(pendingMutex_);
    pendingSkill_ = PendingSkill{};
}

void WorldSession::setPendingSkill(const PendingSkill& skill) {
    std::lock_guard lock(pendingMutex_);
    pendingSkill_ = skill;
}

WorldSession::PendingSkill WorldSession::pendingSkill() const {
    std::lock_guard lock(pendingMutex_);
    return pendingSkill_;
}

std::int32_t WorldSession::loadPhase() const {
    std::lock_guard lock(zoneMutex);
    return zoneTransfer.loadPhase;
}

std::function<void(const std::vector<std::uint8_t>&)> WorldSession::combatSender() {
    return [this](const std::vector<std::uint8_t>& packet) { sendDirect(packet); };
}

void WorldSession::sendDirect(const std::vector<std::uint8_t>& packet) {
    channel().send(packet);
}

std::size_t WorldSession::queuedPackets() const {
    std::lock_guard lock(state.mutex);
    return receiver_ ? receiver_->queuedPackets() : 0;
}

bool WorldSession::receiving() const {
    std::lock_guard lock(state.mutex);
    return receiver_ != nullptr;
}

void WorldSession::setRememberedLogin(std::string value) {
    std::lock_guard lock(flagsMutex_);
    rememberedLogin_ = std::move(value);
}

std::string WorldSession::rememberedLogin() const {
    std::lock_guard lock(flagsMutex_);
    return rememberedLogin_;
}

std::shared_ptr<net::ReconnectContext> WorldSession::sessionReconnect() const {
    return channel_ ? channel_->reconnect() : nullptr;
}

void WorldSession::close() {
    std::unique_ptr<net::ReceivePump> receiver;
    {
        std::lock_guard lock(state.mutex);
        receiver = std::move(receiver_);
    }
    if (channel_) {
        if (const auto& context = channel_->reconnect()) context->clear();
        channel_->close();
    }
    // The receive thread ends within its one-second wait once the channel
    // is closed; stopping joins it outside the state mutex.
    if (receiver) receiver->stop();
}

net::Channel& WorldSession::channel() {
    if (!channel_) throw ProtocolError(kNotStarted, ProtocolError::kMalformed);
    return *channel_;
}

std::optional<std::vector<std::uint8_t>> WorldSession::handlePacket(std::int64_t deadlineMs) {
    for (;;) {
        std::optional<std::vector<std::uint8_t>> packet = receivePacket(deadlineMs, true);
        if (packet) return packet;
        if (millis() >= deadlineMs) return std::nullopt;
    }
}

void WorldSession::handleSidePacket(std::vector<std::uint8_t> packet) {
    protocol::Reader reader(std::move(packet));
    const std::uint8_t opcode = reader.u8();
    dispatch(opcode, reader);
}

void WorldSession::applyWorldEntryPacket(std::uint8_t opcode, protocol::Reader& reader) {
    bool haveCharacter = false;
    {
        std::lock_guard lock(state.mutex);
        haveCharacter = character_ != nullptr;
    }
    if (haveCharacter) {
        processWorldPacket(opcode, reader);
    } else {
        dispatch(opcode, reader);
    }
}

Snapshot WorldSession::readMyInfoPacket(protocol::Reader& reader, std::int32_t zone) {
    return protocol::readMyInfo(reader, zone);
}

void WorldSession::setLiveSnapshot(Snapshot snapshot) {
    std::lock_guard lock(state.mutex);
    character_ = std::make_unique<Snapshot>(std::move(snapshot));
}

void WorldSession::markGameStarted() {
    std::lock_guard lock(state.mutex);
    entered_ = true;
    if (character_) character_->inWorld = true;
}

void WorldSession::startReceiving() {
    auto pump = net::ReceivePump::start(&channel());
    std::unique_ptr<net::ReceivePump> old;
    {
        std::lock_guard lock(state.mutex);
        old = std::exchange(receiver_, std::move(pump));
    }
    if (old) old->stop();
}

}  // namespace qv::core

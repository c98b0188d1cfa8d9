#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot/snapshot.h"
#include "protocol/login/world_entry.h"
#include "protocol/support/tracked_objects.h"
#include "session/clansymbol/clan_flag_state.h"
#include "session/hub/session_ui_state.h"
#include "world/session/movement_reconciler.h"
#include "world/session/scenes.h"
#include "world/session/world_records.h"
#include "world/session/zone_transfer.h"

namespace qv::core {

namespace net {
class ReceivePump;
}

// The live session after the game server login: owns the connection, enters
// the world, receives on its own thread, applies every packet in order and
// publishes immutable snapshots for the UI.
//
// Threads and locks:
// - the receive thread lives in `receiver` and touches only the pump and the
//   channel;
// - one world executor thread at a time runs `poll` (the pump step), world
//   entry and the requests (`move`, `townReturn`, ...);
// - the UI thread reads `snapshot`, `snapshotOr`, `popCombatEvent` and the
//   busy checks, which never wait for packet handling.
// Lock order: the state mutex (`state.mutex`, recursive) first, then the
// feature states' own mutexes; the small mutexes (events, pending skill,
// zone, latency, reconciler, camps, server time, live tables) guard only
// their own members and are never held while the state mutex is requested;
// `publishMutex_` last and only for the pointer exchange.
class WorldSession final : public net::WorldEntrySession {
public:
    static constexpr std::size_t kMaxCombatEvents = 256;
    static constexpr std::int64_t kPumpDeadlineMs = 15000;
    static constexpr std::int64_t kSilenceLimitMs = 90000;
    static constexpr float kDefaultMaxMoveSpeed = 4.5f;

    // The pending target skill that world packets match against their
    // replies; `clearPendingSkill` gives it the reset values.
    struct PendingSkill {
        std::uint32_t skill = 0;
        std::int32_t target = -1;
        std::int32_t zone = -1;
        std::int32_t warpCounter = -1;
        double deadline = 0.0;
    };

    WorldSession(std::unique_ptr<net::Channel> channel, std::string account, net::Characters characters,
                 net::LoginSettings settings = {});
    WorldSession(const WorldSession&) = delete;
    WorldSession& operator=(const WorldSession&) = delete;
    ~WorldSession() override;

    void enterWorld(std::size_t slotIndex, const net::LoginProgress& progress);

    // --- published snapshots (any thread)
    std::shared_ptr<const Snapshot> snapshot() const;
    std::shared_ptr<const Snapshot> snapshotOr(const std::shared_ptr<const Snapshot>& fallback) const;
    std::shared_ptr<const Snapshot> publishCurrent();

    // --- the pump step and its parts (one world executor thread at a time)
    // Takes the next packet (15 s deadline, not an error), applies it and
    // publishes. Fails with "Zone loading timed out.", "The world session
    // did not start." and, after 90 s of silence, "No answer from the server
    // for a long time." (code 1).
    void poll();
    std::optional<std::vector<std::uint8_t>> receivePacket(std::int64_t deadlineMs, bool keepWaiting);
    void processWorldPacket(int opcode, protocol::Reader& reader);
    void applyWorldPacket(int opcode, protocol::Reader& reader);
    // The character snapshot, or a per-thread scratch snapshot (reset on
    // every call) while there is none.
    Snapshot& characterSnapshot();

    // --- combat events and busy checks (UI thread)
    bool popCombatEvent(std::vector<std::int32_t>& out);
    void pushCombatEvent(std::vector<std::int32_t> event);
    bool isBusy() const;
    bool isBusyNarrow() const;

    // --- requests (world executor threads)
    void sendMovement(const float* values, int count);
    void move(const float values[6]) { sendMovement(values, 6); }
    void setMaxMoveSpeed(float speed) { maxMoveSpeed_.store(speed); }
    void townReturn();
    void clearPendingSkill();
    // The target skill the request path marks as waiting for its replies.
    void setPendingSkill(const PendingSkill& skill);
    PendingSkill pendingSkill() const;
    // The client has loaded the zone of zone change `counter`: 0x27 0x01.
    void zoneLoaded(std::int32_t counter);
    std::function<void(const std::vector<std::uint8_t>&)> combatSender();

    const std::string& serverName() const noexcept { return serverName_; }
    void setServerName(std::string name);
    const std::string& account() const noexcept { return account_; }
    bool gameStarted() const { return entered_.load(); }
    bool receiving() const;
    bool deviceVerified() const { return deviceVerified_; }
    // Packets the receive thread has queued and the pump not yet taken.
    std::size_t queuedPackets() const;
    std::int32_t loadPhase() const;

    void setRememberedLogin(std::string value);
    std::string rememberedLogin() const;
    std::shared_ptr<net::ReconnectContext> sessionReconnect() const;
    protocol::TrackedObjects& trackedObjects() noexcept { return tracked_; }
    std::uint32_t trackedFlags(std::uint32_t id) const { return tracked_.trackedFlags(id); }

    // Ends the session for good: stops the receive thread, wipes the
    // reconnect data, closes the connection.
    void close();

    // net::WorldEntrySession
    net::Channel& channel() override;
    const net::Characters& characters() const override { return characters_; }
    const net::LoginSettings& loginSettings() const override { return settings_; }
    std::optional<std::vector<std::uint8_t>> handlePacket(std::int64_t deadlineMs) override;
    void dispatch(std::uint8_t opcode, protocol::Reader& reader) override;
    void handleSidePacket(std::vector<std::uint8_t> packet) override;
    void applyWorldEntryPacket(std::uint8_t opcode, protocol::Reader& reader) override;
    Snapshot readMyInfoPacket(protocol::Reader& reader, std::int32_t zone) override;
    bool characterSelected() const override { return characterSelected_.load(); }
    void markCharacterSelected() override { characterSelected_ = true; }
    void setLiveSnapshot(Snapshot snapshot) override;
    void markGameStarted() override;
    void startReceiving() override;
    void publishSnapshot() override { publishCurrent(); }

    // The session clock in seconds and the steady clock in milliseconds;
    // tests replace them.
    std::function<double()> clock;
    std::function<std::int64_t()> millis;

    // Members in construction order (the hub first: its recursive mutex is
    // the state mutex).
    net::Characters characters_;
    SessionUiState state;
    ServerTimeState serverTime;
    LatencyRecord latency;
    MovementReconciler movement;
    AntiAfkState antiAfk;
    MobileCamps camps;
    ZoneTransfer zoneTransfer;   // under zoneMutex
    TargetInspection targetInspection;
    LiveTableState skillRules;
    LiveTableState liveShops;
    GmZoneRosterState gmRoster;
    LiveTableState liveSets;
    ClanFlagState clanFlags;   // under the state mutex
    NpcScene npcs;          // under the state mutex
    PlayerScene players;    // under the state mutex
    mutable std::mutex zoneMutex;

private:
    void sendDirect(const std::vector<std::uint8_t>& packet);
    void sendDeviceAnswer();
    void applyZonePacket(protocol::Reader& reader);
    void applyClanPacket(int subOpcode, protocol::Reader& reader);
    bool applyHubPacket(int opcode, protocol::Reader& reader, double now);
    void applySessionSwitch(int opcode, protocol::Reader& reader, double now);
    void purgeCombatEvents(bool zoneChange);
    void afterWorldPacket(std::int32_t moveCounterBefore, int opcode);
    void applyStateChange(protocol::Reader& reader, Snapshot& self, std::unique_lock<std::recursive_mutex>& lock);
    void applySkillEffect(protocol::Reader& reader, std::int32_t ownId, std::unique_lock<std::recursive_mutex>& lock);

    std::unique_ptr<net::Channel> channel_;
    std::string account_;
    std::string serverName_;
    net::LoginSettings settings_;
    std::unique_ptr<net::ReceivePump> receiver_;
    std::int64_t lastPacketAt_ = 0;
    bool deviceVerified_ = false;
    std::atomic<bool> characterSelected_{false};
    std::atomic<bool> entered_{false};
    std::unique_ptr<Snapshot> character_;   // under the state mutex

    mutable std::mutex publishMutex_;
    std::shared_ptr<const Snapshot> published_;

    std::atomic<std::int32_t> movesSent_{0};
    std::atomic<float> maxMoveSpeed_{kDefaultMaxMoveSpeed};
    std::int32_t packetsReceived_ = 0;
    std::array<std::uint32_t, 256> opcodeCounts_{};

    mutable std::mutex eventMutex_;
    std::deque<std::vector<std::int32_t>> combatEvents_;
    mutable std::mutex pendingMutex_;
    PendingSkill pendingSkill_;

    mutable std::mutex flagsMutex_;   // the remembered login
    std::string rememberedLogin_;
    protocol::TrackedObjects tracked_;
};

// The answer to the mobile device verification question: 0xE9 0xA6, the
// stamp twice (u64), the MD5 digest of prefix + stamp + "0" + the upper-cased
// account as 32 hexadecimal characters (u16 length first), a zero byte and
// the stamp a third time. The digest's input is wiped after hashing.
std::vector<std::uint8_t> deviceAnswer(const std::string& devicePrefix, const std::string& account,
                                       std::int64_t stampMs);

// Why the town return is refused for this snapshot, or "" when it may go.
std::string townReturnRefusal(const Snapshot* snapshot);

}  // namespace qv::core

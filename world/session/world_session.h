#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/snapshot/snapshot.h"
#include "protocol/login/world_entry.h"
#include "protocol/support/tracked_objects.h"

namespace qv::core {

// The live session after the game server login: owns the connection, enters
// the world with a selected character and publishes snapshots for the UI.
//
// This is the part the login flow needs: the packet entry used during the
// world entry and the snapshot publication. Dispatch to the per-feature
// states and the receive thread come with the session state hub.
class WorldSession final : public net::WorldEntrySession {
public:
    WorldSession(std::unique_ptr<net::Channel> channel, std::string serverName, net::Characters characters,
                 net::LoginSettings settings = {});
    WorldSession(const WorldSession&) = delete;
    WorldSession& operator=(const WorldSession&) = delete;
    ~WorldSession() override;

    void enterWorld(std::size_t slotIndex, const net::LoginProgress& progress);

    // The current published snapshot (empty before the first publication).
    std::shared_ptr<const Snapshot> snapshot() const;

    const std::string& serverName() const noexcept { return serverName_; }
    bool gameStarted() const;
    bool receiving() const;

    // The value the return to the character list remembers for this login.
    void setRememberedLogin(std::string value);
    std::string rememberedLogin() const;

    // The reconnect data of the session's connection, or none.
    std::shared_ptr<net::ReconnectContext> sessionReconnect() const;

    // The objects the server asked the session to track; trackedFlags gives
    // an object's flag word, 0 when it is not tracked.
    protocol::TrackedObjects& trackedObjects() noexcept { return tracked_; }
    std::uint32_t trackedFlags(std::uint32_t id) const { return tracked_.trackedFlags(id); }

    // Ends the session for good: wipes the reconnect data, closes the connection.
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
    bool characterSelected() const override;
    void markCharacterSelected() override;
    void setLiveSnapshot(Snapshot snapshot) override;
    void markGameStarted() override;
    void startReceiving() override;
    void publishSnapshot() override;

private:
    std::unique_ptr<net::Channel> channel_;
    std::string serverName_;
    net::Characters characters_;
    net::LoginSettings settings_;

    mutable std::mutex mutex_;  // the live record and the session flags
    std::optional<Snapshot> live_;
    bool characterSelected_ = false;
    bool gameStarted_ = false;
    bool receiving_ = false;
    std::string rememberedLogin_;
    std::array<std::uint32_t, 256> receiveCounts_{};
    std::uint32_t packetsReceived_ = 0;

    protocol::TrackedObjects tracked_;

    mutable std::mutex snapshotMutex_;  // the published pointer
    std::shared_ptr<const Snapshot> published_;
};

}  // namespace qv::core

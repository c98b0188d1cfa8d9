#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/cipher/cipher_settings.h"
#include "protocol/net/frame_buffer.h"
#include "protocol/wire/reader.h"

namespace qv::core::net {

class Operation;
class ReconnectContext;
class Socket;

// Time limits and transform constants of one connection. The defaults are the
// service's; tests and tools shorten the limits.
struct ChannelSettings {
    std::int32_t connectTimeoutMs = 6000;
    std::int32_t replyTimeoutMs = 15000;
    protocol::CipherSettings cipher = protocol::defaultCipherSettings();
};

// One TCP connection to a login or game server: frames and enciphers
// outgoing packets, cuts incoming frames out of a receive buffer and undoes
// the server's transforms.
//
// Frame, both directions: AA 55, payload length (u16 LE), payload, 55 AA.
//
// Two dialects: OpenQV (openQv non-zero; the packet cipher once the version
// reply sent a key) and Sarvel (every outgoing packet through RC4 under a
// fixed key; with rc4FirstReply the first incoming payload too).
//
// Threads: one reader at a time (waitPacket / expectReply); send from any
// thread; close from any thread. sendLock and receiveLock are never held
// together.
class Channel {
public:
    static constexpr std::int32_t kMaxOutgoingPayload = 32767;
    static constexpr std::int32_t kMaxLoginPayload = 32767;
    static constexpr std::int32_t kMaxSarvelWorldPayload = 65535;

    // Validates the endpoint, registers the socket with the operation and
    // connects; every failure closes the socket and passes on unchanged. The
    // operation is required (std::invalid_argument without one): cancelling
    // it is how its owner stops this connection.
    Channel(std::string host, std::uint32_t port, std::shared_ptr<Operation> operation, std::uint32_t openQv,
            bool rc4FirstReply, ChannelSettings settings = {});
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel();

    // Throws ProtocolError "Enter a valid game IP/domain and port. ..." (code 0).
    static void validateEndpoint(const std::string& host, std::uint32_t port);

    // Enciphers, frames and writes one packet (opcode first) under the send
    // lock; beforeWrite runs right before the bytes go out.
    void send(const std::vector<std::uint8_t>& payload, const std::function<void()>& beforeWrite = {});

    // The login steps: the next reply, which must carry expectedOpcode;
    // returned positioned after the opcode.
    protocol::Reader expectReply(std::uint8_t expectedOpcode);

    // The world receive loop: the next payload before deadlineMs (steady
    // clock), or nothing when mayReturnEmpty and no packet is ready.
    std::optional<std::vector<std::uint8_t>> waitPacket(std::int64_t deadlineMs, bool mayReturnEmpty);

    // Lower steps of the two above.
    void receiveSome();
    void appendReceived(const std::uint8_t* data, std::size_t size);
    bool checkFrame(std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> unwrapPayload(std::vector<std::uint8_t>&& payload, bool stampReceive);
    void setMaxPayload(std::int32_t limit);
    bool hasBufferedBytes() const;

    // Set by the version exchange when the server sent a session key.
    void enableCipher(std::uint64_t sessionKey);
    bool cipherOn() const noexcept { return cipherOn_.load(std::memory_order_acquire); }

    // Hands a token that arrived before a context existed to the context.
    void attachReconnect(std::shared_ptr<ReconnectContext> context);
    void storePendingReconnectToken(const std::vector<std::uint8_t>& token);
    const std::shared_ptr<ReconnectContext>& reconnect() const noexcept { return reconnect_; }

    // "rxAgeMs=.. txAgeMs=.. attemptAgeMs=.. sentOp=.. attemptOp=.."
    std::string describe() const;

    // Closes the socket and wipes what was buffered; may run more than once.
    void close();

    const std::string& host() const noexcept { return host_; }
    std::uint32_t port() const noexcept { return port_; }
    bool openQv() const noexcept { return openQv_ != 0; }
    const std::shared_ptr<Operation>& operation() const noexcept { return operation_; }
    const ChannelSettings& settings() const noexcept { return settings_; }

private:
    std::optional<std::vector<std::uint8_t>> readFrame();

    std::string host_;
    std::uint32_t port_;
    std::shared_ptr<Operation> operation_;
    std::shared_ptr<ReconnectContext> reconnect_;
    std::uint32_t openQv_;
    bool rc4FirstReply_;
    bool rc4Pending_;
    ChannelSettings settings_;

    std::atomic<bool> cipherOn_{false};
    std::uint64_t cipherKey_ = 0;
    std::int32_t sendSequence_ = 0;

    std::atomic<std::int64_t> lastSendDoneMs_{0};
    std::atomic<std::int64_t> lastReceiveMs_{0};
    std::atomic<std::int64_t> lastSendStartMs_{0};
    std::atomic<std::int32_t> lastSentOpcode_{-1};
    std::atomic<std::int32_t> sendingOpcode_{-1};

    std::shared_ptr<Socket> socket_;
    std::mutex sendLock_;
    mutable std::mutex receiveLock_;
    std::int32_t maxPayload_ = kMaxLoginPayload;
    FrameBuffer receiveBuffer_;
    std::vector<std::uint8_t> pendingReconnectToken_;
};

}  // namespace qv::core::net

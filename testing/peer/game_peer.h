#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/peer/server_codec.h"

namespace qv::core::protocol {
class Reader;
}

namespace qv::testing {

using Bytes = std::vector<std::uint8_t>;

// One accepted client connection seen from the server: frames, enciphers and
// deciphers as a game server would. Failures throw std::runtime_error.
class PeerConnection {
public:
    PeerConnection(int descriptor, ServerCodec::Options options, const std::atomic<bool>& stopping);
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;
    ~PeerConnection();

    // The next client packet, deciphered (opcode first).
    Bytes readPacket(int timeoutMs);
    void sendPacket(const Bytes& payload);
    // Bytes exactly as given, no framing or cipher (garbage, cut frames).
    void sendRaw(const Bytes& bytes);
    // Both directions use the packet cipher from now on.
    void enableCipher(std::uint64_t sessionKey) { codec_.enableCipher(sessionKey); }
    ServerCodec& codec() { return codec_; }

    // True when the client closed its side within the time.
    bool waitClientClose(int timeoutMs);
    void close();

private:
    bool fill(int timeoutMs);

    int descriptor_;
    ServerCodec codec_;
    Bytes buffer_;
    const std::atomic<bool>& stopping_;
};

// A scripted game server on 127.0.0.1 (port chosen by the system). Build the
// script, then start(); the peer accepts one connection and plays the steps
// in order on its own thread. finish() waits for the end and reports what
// went wrong; the destructor stops whatever is still running.
//
//   GamePeer peer;
//   peer.expect(0x2B).reply({0x2B, 0x01}).closeConnection();
//   peer.start();
//   Channel channel("127.0.0.1", peer.port(), operation, 1, false, settings);
//   ...
//   EXPECT_EQ(peer.finish(), "");
class GamePeer {
public:
    using Check = std::function<void(qv::core::protocol::Reader&)>;
    using Step = std::function<void(PeerConnection&)>;

    static constexpr int kDefaultWaitMs = 5000;

    explicit GamePeer(ServerCodec::Options options = {});
    GamePeer(const GamePeer&) = delete;
    GamePeer& operator=(const GamePeer&) = delete;
    ~GamePeer();

    std::uint32_t port() const { return port_; }
    static const char* host() { return "127.0.0.1"; }

    // Waits for the client's next packet; it must carry this opcode. The
    // check, when given, reads the rest (reader positioned after the opcode).
    GamePeer& expect(std::uint8_t opcode, Check check = {}, int timeoutMs = kDefaultWaitMs);
    GamePeer& reply(Bytes payload);
    GamePeer& replyRaw(Bytes bytes);
    // A frame of this payload cut after keepBytes bytes.
    GamePeer& replyTruncated(Bytes payload, std::size_t keepBytes);
    GamePeer& enableCipher(std::uint64_t sessionKey);
    GamePeer& stall(int milliseconds);
    // Holds the connection open without a word until the client closes it
    // (or the peer is stopped).
    GamePeer& stallUntilClientCloses(int timeoutMs = kDefaultWaitMs);
    GamePeer& closeConnection();
    // Closes the current connection and accepts the next one.
    GamePeer& acceptNext(int timeoutMs = kDefaultWaitMs);
    // Anything else, run on the peer thread with the live connection.
    GamePeer& step(Step step);

    void start();

    // Waits for the script to end (stopping it after timeoutMs); returns ""
    // when every step passed, else the first failure.
    std::string finish(int timeoutMs = 10000);

    // Every client packet the script read, deciphered, in order.
    std::vector<Bytes> received() const;

private:
    void run();
    int acceptClient(int timeoutMs);

    ServerCodec::Options options_;
    int listener_ = -1;
    std::uint32_t port_ = 0;
    struct ScriptStep {
        Step body;
        int acceptTimeoutMs = -1;  // >= 0: replace the connection by the next client
    };
    std::vector<ScriptStep> steps_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stopping_{false};
    bool done_ = false;
    std::string failure_;
    std::vector<Bytes> received_;
};

}  // namespace qv::testing

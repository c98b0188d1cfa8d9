#include "testing/peer/game_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "protocol/wire/reader.h"

namespace qv::testing {
namespace {

constexpr int kSliceMs = 20;  // how often a waiting peer looks at its stop flag

std::string hex(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitReadable(int descriptor, int timeoutMs, const std::atomic<bool>& stopping) {
    const std::int64_t deadline = nowMs() + timeoutMs;
    while (true) {
        if (stopping) return false;
        const std::int64_t left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd entry{descriptor, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<std::int64_t>(left, kSliceMs)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) throw std::runtime_error("peer poll failed");
    }
}

}  // namespace

PeerConnection::PeerConnection(int descriptor, ServerCodec::Options options, const std::atomic<bool>& stopping)
    : descriptor_(descriptor), codec_(std::move(options)), stopping_(stopping) {}

PeerConnection::~PeerConnection() {
    close();
}

void PeerConnection::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

bool PeerConnection::fill(int timeoutMs) {
    if (descriptor_ < 0) throw std::runtime_error("peer connection is closed");
    if (!waitReadable(descriptor_, timeoutMs, stopping_)) return false;
    std::uint8_t chunk[4096];
    const ssize_t received = ::recv(descriptor_, chunk, sizeof chunk, 0);
    if (received <= 0) throw std::runtime_error("client closed the connection");
    buffer_.insert(buffer_.end(), chunk, chunk + received);
    return true;
}

Bytes PeerConnection::readPacket(int timeoutMs) {
    const std::int64_t deadline = nowMs() + timeoutMs;
    while (true) {
        if (buffer_.size() >= 2 && (buffer_[0] != 0xAA || buffer_[1] != 0x55)) {
            throw std::runtime_error("client frame header mismatch");
        }
        if (buffer_.size() >= 4) {
            const std::size_t length = buffer_[2] | (std::size_t{buffer_[3]} << 8);
            if (buffer_.size() >= length + 6) {
                if (buffer_[length + 4] != 0x55 || buffer_[length + 5] != 0xAA) {
                    throw std::runtime_error("client frame end mismatch");
                }
                Bytes block(buffer_.begin() + 4, buffer_.begin() + 4 + static_cast<std::ptrdiff_t>(length));
                buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length + 6));
                return codec_.open(std::move(block));
            }
        }
        const std::int64_t left = deadline - nowMs();
        if (left <= 0 || !fill(static_cast<int>(left))) throw std::runtime_error("timed out waiting for a client packet");
    }
}

void PeerConnection::sendRaw(const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("peer send failed");
        }
        sent += static_cast<std::size_t>(count);
    }
}

void PeerConnection::sendPacket(const Bytes& payload) {
    sendRaw(codec_.frame(payload));
}

bool PeerConnection::waitClientClose(int timeoutMs) {
    const std::int64_t deadline = nowMs() + timeoutMs;
    while (true) {
        const std::int64_t left = deadline - nowMs();
        if (left <= 0) return false;
        try {
            if (!fill(static_cast<int>(left))) return false;
        } catch (const std::runtime_error&) {
            return true;
        }
    }
}

GamePeer::GamePeer(ServerCodec::Options options) : options_(std::move(options)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the test peer cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
}

GamePeer::~GamePeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

GamePeer& GamePeer::step(Step body) {
    steps_.push_back({std::move(body)});
    return *this;
}

GamePeer& GamePeer::expect(std::uint8_t opcode, Check check, int timeoutMs) {
    return step([this, opcode, check = std::move(check), timeoutMs](PeerConnection& connection) {
        Bytes packet = connection.readPacket(timeoutMs);
        {
            std::lock_guard lock(mutex_);
            received_.push_back(packet);
        }
        if (packet.empty() || packet[0] != opcode) {
            throw std::runtime_error("expected client packet " + hex(opcode) + ", got " +
                                     (packet.empty() ? std::string("an empty one") : hex(packet[0])));
        }
        if (check) {
            qv::core::protocol::Reader reader(std::move(packet));
            reader.setPosition(1);
            check(reader);
        }
    });
}

GamePeer& GamePeer::reply(Bytes payload) {
    return step([payload = std::move(payload)](PeerConnection& connection) { connection.sendPacket(payload); });
}

GamePeer& GamePeer::replyRaw(Bytes bytes) {
    return step([bytes = std::move(bytes)](PeerConnection& connection) { connection.sendRaw(bytes); });
}

GamePeer& GamePeer::replyTruncated(Bytes payload, std::size_t keepBytes) {
    return step([payload = std::move(payload), keepBytes](PeerConnection& connection) {
        Bytes frame = connection.codec().frame(payload);
        frame.resize(std::min(frame.size(), keepBytes));
        connection.sendRaw(frame);
    });
}

GamePeer& GamePeer::enableCipher(std::uint64_t sessionKey) {
    return step([sessionKey](PeerConnection& connection) { connection.enableCipher(sessionKey); });
}

GamePeer& GamePeer::stall(int milliseconds) {
    return step([this, milliseconds](PeerConnection&) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_.load(); });
    });
}

GamePeer& GamePeer::stallUntilClientCloses(int timeoutMs) {
    return step([timeoutMs](PeerConnection& connection) {
        if (!connection.waitClientClose(timeoutMs)) throw std::runtime_error("the client did not close the connection");
    });
}

GamePeer& GamePeer::closeConnection() {
    return step([](PeerConnection& connection) { connection.close(); });
}

GamePeer& GamePeer::acceptNext(int timeoutMs) {
    steps_.push_back({{}, timeoutMs});
    return *this;
}

int GamePeer::acceptClient(int timeoutMs) {
    if (!waitReadable(listener_, timeoutMs, stopping_)) throw std::runtime_error("no client connected");
    const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("accept failed");
    return descriptor;
}

void GamePeer::start() {
    thread_ = std::thread([this] { run(); });
}

void GamePeer::run() {
    std::string failure;
    try {
        auto connection = std::make_unique<PeerConnection>(acceptClient(kDefaultWaitMs), options_, stopping_);
        for (ScriptStep& entry : steps_) {
            if (stopping_) {
                failure = "the script was stopped before its end";
                break;
            }
            if (entry.acceptTimeoutMs >= 0) {
                connection->close();
                connection = std::make_unique<PeerConnection>(acceptClient(entry.acceptTimeoutMs), options_, stopping_);
            } else {
                entry.body(*connection);
            }
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    std::lock_guard lock(mutex_);
    failure_ = failure;
    done_ = true;
    changed_.notify_all();
}

std::string GamePeer::finish(int timeoutMs) {
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; })) {
            stopping_ = true;
        }
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    return failure_;
}

std::vector<Bytes> GamePeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace qv::testing

#include "protocol/net/channel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/crypto/rc4.h"
#include "core/diag/clock.h"
#include "core/errors/protocol_error.h"
#include "core/secure/wipe.h"
#include "core/secure/wipe_guard.h"
#include "platform/pc/socket/socket.h"
#include "protocol/cipher/packet_cipher.h"
#include "protocol/net/operation.h"
#include "protocol/net/reconnect_context.h"
#include "protocol/net/reconnect_control.h"
#include "protocol/opcodes/login.h"
#include "protocol/opcodes/world.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;

constexpr std::size_t kReceiveChunk = 65536;
constexpr std::int64_t kPollStepMs = 8000;
constexpr std::int64_t kWorldIdleStepMs = 1000;
constexpr std::size_t kMaxEndpointLength = 253;
constexpr std::uint32_t kMaxPort = 65535;

// Unsolicited packets a Sarvel server may push while a login reply is awaited.
constexpr int kMaxSkippedLoginPackets = 16;
constexpr std::uint8_t kSarvelPushes[] = {0x81, 0xC0, 0xC4};

constexpr const char* kBadEndpoint =
    "Enter a valid game IP/domain and port. Do not use an SQL connection string or URL.";
constexpr const char* kBadPacketSize = "Invalid packet size.";
constexpr const char* kPeerClosed = "The server closed the connection.";
constexpr const char* kWorldLoginTimedOut = "World login timed out.";
constexpr const char* kIncompleteTimedOut = "Incomplete world packet; timed out.";
constexpr const char* kReadTimedOut = "Read timed out";
constexpr const char* kPacketTimedOut = "Packet timed out.";
constexpr const char* kTruncated = "Eksik protokol paketi.";
constexpr const char* kReplyMismatch = "Sunucu mesajı uyumsuz: beklenen 0x%02X, gelen 0x%02X (%d byte).";
constexpr std::size_t kReplyMismatchCapacity = 128;

bool isAsciiLetterOrDigit(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

bool isEndpointCharacter(char ch) {
    return isAsciiLetterOrDigit(ch) || ch == '-' || ch == '.' || ch == ':';
}

bool isSkippableLoginPush(const std::vector<std::uint8_t>& payload) {
    const std::uint8_t opcode = payload[0];
    if (opcode == protocol::op::kExtended) return payload.size() >= 2;
    return std::find(std::begin(kSarvelPushes), std::end(kSarvelPushes), opcode) != std::end(kSarvelPushes);
}

}  // namespace

void Channel::validateEndpoint(const std::string& host, std::uint32_t port) {
    const bool hostOk = !host.empty() && host.size() <= kMaxEndpointLength &&
                        isAsciiLetterOrDigit(host[0]) &&
                        std::all_of(host.begin(), host.end(), isEndpointCharacter);
    if (!hostOk || port < 1 || port > kMaxPort) throw ProtocolError(kBadEndpoint, ProtocolError::kMalformed);
}

Channel::Channel(std::string host, std::uint32_t port, std::shared_ptr<Operation> operation, std::uint32_t openQv,
                 bool rc4FirstReply, ChannelSettings settings)
    : host_(std::move(host)),
      port_(port),
      operation_(std::move(operation)),
      openQv_(openQv),
      rc4FirstReply_(rc4FirstReply),
      rc4Pending_(rc4FirstReply && openQv == 0),
      settings_(std::move(settings)) {
    // Only the owner of the operation can cancel the attempt: a channel with
    // an operation of its own could never be stopped from outside.
    if (!operation_) throw std::invalid_argument("A connection needs the operation that can cancel it.");
    validateEndpoint(host_, port_);
    socket_ = std::make_shared<Socket>();
    operation_->registerSocket(socket_);
    try {
        socket_->connect(host_, static_cast<std::int32_t>(port_), settings_.connectTimeoutMs);
    } catch (...) {
        socket_->close();
        throw;
    }
}

Channel::~Channel() {
    close();
}

void Channel::close() {
    if (socket_) socket_->close();
    std::lock_guard lock(receiveLock_);
    secureWipe(pendingReconnectToken_);
    pendingReconnectToken_.clear();
    receiveBuffer_.clear();
}

void Channel::enableCipher(std::uint64_t sessionKey) {
    std::lock_guard lock(sendLock_);
    cipherKey_ = sessionKey;
    cipherOn_.store(true, std::memory_order_release);
}

void Channel::send(const std::vector<std::uint8_t>& payload, const std::function<void()>& beforeWrite) {
    std::lock_guard lock(sendLock_);
    operation_->throwIfCancelled();

    const bool enciphered = cipherOn_.load(std::memory_order_acquire);
    // Checked before a sequence number is spent: a refused packet must not
    // leave a gap in the numbers the server sees.
    const std::size_t blockSize = payload.size() + (enciphered ? protocol::kClientSealOverhead : 0);
    if (blockSize == 0 || blockSize > static_cast<std::size_t>(kMaxOutgoingPayload)) {
        throw ProtocolError(kBadPacketSize, ProtocolError::kMalformed);
    }

    std::vector<std::uint8_t> block;
    const WipeGuard wipeBlock(block);
    if (enciphered) {
        ++sendSequence_;
        block = protocol::sealClientPacket(payload, cipherKey_, static_cast<std::uint32_t>(sendSequence_),
                                           settings_.cipher);
    } else {
        block = payload;
    }
    if (openQv_ == 0) rc4Transform(block.data(), block.size(), settings_.cipher.rc4Key);

    std::vector<std::uint8_t> wire(block.size() + frame::kOverhead);
    const WipeGuard wipeFrame(wire);
    wire[0] = frame::kHeader1;
    wire[1] = frame::kHeader2;
    wire[2] = static_cast<std::uint8_t>(block.size());
    wire[3] = static_cast<std::uint8_t>(block.size() >> 8);
    std::memcpy(wire.data() + frame::kHeadSize, block.data(), block.size());
    wire[frame::kHeadSize + block.size()] = frame::kTrailer1;
    wire[frame::kHeadSize + block.size() + 1] = frame::kTrailer2;

    if (beforeWrite) {
        try {
            beforeWrite();
        } catch (const ProtocolError&) {
            throw;
        } catch (const std::exception& error) {
            // Everything that fails inside packet handling speaks one type.
            throw ProtocolError(error.what(), ProtocolError::kMalformed);
        }
    }

    sendingOpcode_.exchange(payload.empty() ? -1 : payload[0]);
    lastSendStartMs_.exchange(steadyMillis());
    socket_->sendAll(wire.data(), wire.size());
    lastSentOpcode_.exchange(sendingOpcode_.load());
    lastSendDoneMs_.exchange(steadyMillis());
}

void Channel::receiveSome() {
    std::uint8_t chunk[kReceiveChunk];
    const std::int64_t received = socket_->receive(chunk, sizeof chunk);
    if (received == 0) throw ProtocolError(kPeerClosed, ProtocolError::kPeerClosed);
    appendReceived(chunk, static_cast<std::size_t>(received));
    secureWipe(chunk, static_cast<std::size_t>(received));
}

void Channel::appendReceived(const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(receiveLock_);
    receiveBuffer_.append(data, size);
}

bool Channel::hasBufferedBytes() const {
    std::lock_guard lock(receiveLock_);
    return !receiveBuffer_.empty();
}

void Channel::setMaxPayload(std::int32_t limit) {
    std::lock_guard lock(receiveLock_);
    maxPayload_ = limit;
}

bool Channel::checkFrame(std::vector<std::uint8_t>& payload) {
    std::lock_guard lock(receiveLock_);
    return receiveBuffer_.cut(payload, static_cast<std::size_t>(maxPayload_));
}

std::vector<std::uint8_t> Channel::unwrapPayload(std::vector<std::uint8_t>&& payload, bool stampReceive) {
    std::vector<std::uint8_t> plain = std::move(payload);
    if (rc4Pending_) {
        rc4Transform(plain.data(), plain.size(), settings_.cipher.rc4Key);
        rc4Pending_ = false;
    }
    if (cipherOn_.load(std::memory_order_acquire)) {
        plain = protocol::openServerPacket(std::move(plain), cipherKey_, settings_.cipher);
    }
    if (stampReceive) lastReceiveMs_.exchange(steadyMillis());
    return plain;
}

std::optional<std::vector<std::uint8_t>> Channel::readFrame() {
    std::vector<std::uint8_t> payload;
    if (!checkFrame(payload)) return std::nullopt;
    return payload;
}

std::optional<std::vector<std::uint8_t>> Channel::waitPacket(std::int64_t deadlineMs, bool mayReturnEmpty) {
    operation_->throwIfCancelled();
    setMaxPayload(openQv_ != 0 ? kMaxLoginPayload : kMaxSarvelWorldPayload);

    const std::int64_t remaining = deadlineMs - steadyMillis();
    if (remaining <= 0) {
        if (!mayReturnEmpty) throw ProtocolError(kWorldLoginTimedOut, ProtocolError::kTimedOut);
        if (!hasBufferedBytes() && !socket_->readable()) return std::nullopt;
    }
    while (true) {
        const bool buffered = hasBufferedBytes();
        if (auto frame = readFrame()) return unwrapPayload(std::move(*frame), true);
        operation_->throwIfCancelled();

        std::int64_t wait;
        if (buffered) {
            if (mayReturnEmpty && socket_->readable()) {
                wait = 0;
            } else {
                const std::int64_t left = deadlineMs - steadyMillis();
                if (left <= 0) throw ProtocolError(kIncompleteTimedOut, ProtocolError::kTimedOut);
                wait = std::min(left, kPollStepMs);
            }
        } else {
            wait = std::max<std::int64_t>(std::min(mayReturnEmpty ? kWorldIdleStepMs : kPollStepMs, remaining), 1);
        }
        if (socket_->poll(static_cast<std::int32_t>(wait))) {
            receiveSome();
            continue;
        }
        if (buffered || !mayReturnEmpty) throw ProtocolError(kReadTimedOut, ProtocolError::kTimedOut);
        return std::nullopt;
    }
}

protocol::Reader Channel::expectReply(std::uint8_t expectedOpcode) {
    operation_->throwIfCancelled();
    setMaxPayload(kMaxLoginPayload);
    const std::int64_t deadline = steadyMillis() + settings_.replyTimeoutMs;
    int skipped = 0;
    while (true) {
        std::vector<std::uint8_t> framed;
        while (!checkFrame(framed)) {
            const std::int64_t left = deadline - steadyMillis();
            if (left <= 0) throw ProtocolError(kPacketTimedOut, ProtocolError::kTimedOut);
            if (!socket_->poll(static_cast<std::int32_t>(std::min(left, kPollStepMs)))) {
                throw ProtocolError(kReadTimedOut, ProtocolError::kTimedOut);
            }
            receiveSome();
        }
        std::vector<std::uint8_t> payload = unwrapPayload(std::move(framed), false);
        readReconnectControl(payload, reconnect_, *this);
        if (payload.empty()) throw ProtocolError(kTruncated, ProtocolError::kMalformed);

        const std::uint8_t opcode = payload[0];
        if (opcode == expectedOpcode) {
            protocol::Reader reader(std::move(payload));
            reader.setPosition(1);
            return reader;
        }
        const bool loginStep = (expectedOpcode >= 0x01 && expectedOpcode <= 0x05) || expectedOpcode == protocol::login::kCharacterList;
        if (openQv_ == 0 && rc4FirstReply_ && loginStep && skipped < kMaxSkippedLoginPackets &&
            isSkippableLoginPush(payload)) {
            ++skipped;
            continue;
        }
        char message[kReplyMismatchCapacity];
        std::snprintf(message, sizeof message, kReplyMismatch, unsigned{expectedOpcode}, unsigned{opcode},
                      static_cast<int>(payload.size()));
        throw ProtocolError(message, ProtocolError::kMalformed);
    }
}

void Channel::attachReconnect(std::shared_ptr<ReconnectContext> context) {
    reconnect_ = std::move(context);
    if (!reconnect_) return;
    std::lock_guard lock(receiveLock_);
    if (pendingReconnectToken_.empty()) return;
    reconnect_->setToken(pendingReconnectToken_);
    secureWipe(pendingReconnectToken_);
    pendingReconnectToken_.clear();
}

void Channel::storePendingReconnectToken(const std::vector<std::uint8_t>& token) {
    std::lock_guard lock(receiveLock_);
    secureWipe(pendingReconnectToken_);
    pendingReconnectToken_.assign(token.begin(), token.end());
}

std::string Channel::describe() const {
    const std::int64_t now = steadyMillis();
    auto age = [now](const std::atomic<std::int64_t>& stamp) {
        const std::int64_t value = stamp.load();
        return std::to_string(value == 0 ? -1 : now - value);
    };
    return "rxAgeMs=" + age(lastReceiveMs_) + " txAgeMs=" + age(lastSendDoneMs_) +
           " attemptAgeMs=" + age(lastSendStartMs_) + " sentOp=" + std::to_string(lastSentOpcode_.load()) +
           " attemptOp=" + std::to_string(sendingOpcode_.load());
}

}  // namespace qv::core::net

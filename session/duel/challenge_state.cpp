#include "session/duel/challenge_state.h"

#include <utility>

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

constexpr int kIncomingRequest = 1;
constexpr int kRequestWithdrawn = 2;
constexpr int kRequestRefused = 4;
constexpr int kRequestAccepted = 5;
constexpr int kIncomingClanDuel = 6;
constexpr int kNamedNotice = 10;
constexpr int kCannotStart = 11;
constexpr int kNotInThisZone = 12;
constexpr int kClanDuelUnavailable = 13;
constexpr int kLastKnownSubOpcode = 13;
constexpr std::size_t kMaxNameBytes = 20;
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;

constexpr const char* kBadName = "Invalid challenge name.";
constexpr const char* kWithdrawnText = "Düello isteği iptal edildi.";
constexpr const char* kRefusedText = "Düello isteği reddedildi.";
constexpr const char* kClanDuelText = "Klan düellosu bu menüden desteklenmiyor.";

struct DuelPacket {
    int subOpcode = 0;
    std::string name;   // UTF-8
};

bool carriesName(int subOpcode) {
    return subOpcode == kIncomingRequest || subOpcode == kRequestAccepted || subOpcode == kIncomingClanDuel ||
           subOpcode == kNamedNotice;
}

std::string readName(protocol::Reader& reader) {
    const std::string raw = reader.shortText(kMaxNameBytes);
    if (raw.empty()) throw protocol::ProtocolError(kBadName, protocol::ProtocolError::kMalformed);
    for (const char c : raw) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < kFirstPrintable || byte == kDelete) {
            throw protocol::ProtocolError(kBadName, protocol::ProtocolError::kMalformed);
        }
    }
    return ensureUtf8(raw);
}

DuelPacket readPacket(protocol::Reader& reader) {
    DuelPacket packet;
    packet.subOpcode = reader.u8();
    if (carriesName(packet.subOpcode)) packet.name = readName(reader);
    if (packet.subOpcode >= 1 && packet.subOpcode <= kLastKnownSubOpcode) {
        reader.noteEnd();
    } else {
        reader.skip(reader.remaining());
    }
    return packet;
}

const char* refusalText(int subOpcode) {
    switch (subOpcode) {
        case kCannotStart:
            return "Düello şu anda başlatılamıyor. Parti, pazar veya ticaret durumunu kontrol et.";
        case kNotInThisZone: return "Bu bölgede düello başlatılamaz.";
        default: return "Klan düellosu kullanılamıyor.";
    }
}

}  // namespace

bool ChallengeState::accept(int opcode, protocol::Reader& reader) {
    if (opcode != protocol::op::kChallenge) return false;
    protocol::Reader body = reader;
    DuelPacket packet = readPacket(body);

    {
        std::lock_guard lock(mutex);
        switch (packet.subOpcode) {
            case kIncomingRequest:
                receiveChallenge(kIncoming, std::move(packet.name));
                break;
            case kRequestWithdrawn:
                if (state == kIncoming) {
                    reset();
                    statusText = kWithdrawnText;
                    ++revision;
                }
                break;
            case kRequestRefused:
                if (state == kOwnRequestSent || state == kOwnRequestAccepted) {
                    reset();
                    statusText = kRefusedText;
                    ++revision;
                }
                break;
            case kRequestAccepted:
                if (packet.name != peerName) break;
                if (state == kOwnRequestSent) {
                    state = kOwnRequestAccepted;
                    deadline = 0;
                    ++revision;
                } else if (state == kOwnRequestOpening) {
                    reset();
                }
                break;
            case kIncomingClanDuel:
                receiveChallenge(kIncomingClanDuel, std::move(packet.name));
                statusText = kClanDuelText;
                break;
            case kCannotStart:
            case kNotInThisZone:
            case kClanDuelUnavailable:
                refuse(packet.subOpcode);
                break;
            default:
                break;
        }
    }
    reader.setPosition(body.position());
    return true;
}

void ChallengeState::receiveChallenge(std::int32_t newState, std::string name) {
    hadOwnRequest = state == kOwnRequestSent || state == kOwnRequestOpening;
    state = newState;
    peerName = std::move(name);
    deadline = 0;
    ++revision;
}

void ChallengeState::refuse(int subOpcode) {
    // A refusal that arrives after an incoming challenge replaced the own
    // request answers that abandoned request, not the challenge shown now.
    if (hadOwnRequest && (state == kIncoming || state == kIncomingClanDuel)) {
        hadOwnRequest = false;
        return;
    }
    if (state == kIdle) return;
    reset();
    statusText = refusalText(subOpcode);
    ++revision;
}

void ChallengeState::reset() {
    state = kIdle;
    peerName.clear();
    deadline = 0;
    hadOwnRequest = false;
    ++revision;
}

void ChallengeState::syncOwner(std::int32_t id, std::int32_t zone) {
    if (id < 0 || zone < 0) return;
    std::lock_guard lock(mutex);
    if (ownerId < 0 && ownerZone < 0) {
        ownerId = id;
        ownerZone = zone;
        ++revision;
        return;
    }
    if (id != ownerId || zone != ownerZone) {
        reset();
        ownerId = id;
        ownerZone = zone;
    }
}

ChallengeView ChallengeState::view() const {
    std::lock_guard lock(mutex);
    ChallengeView copy;
    copy.peerName = peerName;
    copy.statusText = statusText;
    copy.incoming = state == kIncoming || state == kIncomingClanDuel;
    copy.pending = state == kOwnRequestSent || state == kOwnRequestOpening;
    copy.revision = revision;
    return copy;
}

}  // namespace qv::core

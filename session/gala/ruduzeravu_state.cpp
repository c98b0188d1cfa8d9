#include "session/gala/ruduzeravu_state.h"

#include <string>
#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

constexpr int kAnnounced = 2;
constexpr int kStarted = 3;
constexpr int kScore = 4;
constexpr int kEnded = 5;
constexpr int kHotbarOwner = 11;
constexpr int kClassesOnOffer = 12;

constexpr int kChoiceApplied = 6;
constexpr int kChoiceTooSoon = 7;
constexpr int kNoChange = 8;
constexpr int kSameClass = 9;
constexpr int kSameNation = 10;

constexpr int kLastClass = 4;
constexpr std::uint8_t kAvailabilityVersion = 1;
constexpr std::uint8_t kAllClassesMask = 31;
constexpr double kAppliedCooldown = 15.0;
constexpr double kRefusedCooldown = 5.0;

constexpr const char* kStartedText = "Etkinlik başladı. Bol şans!";
constexpr const char* kEndedText = "Fun Class Event sona erdi.";

struct GalaPacket {
    int subOpcode = 0;
    int result = 0;
    std::int32_t chosenClass = -1;
    std::uint32_t seconds = 0;
    bool prepare = false;
    std::int32_t side = 0;
    std::int32_t scores[4] = {0, 0, 0, 0};
    std::int32_t owner = 0;
    std::uint8_t mask = 0;
    bool ignored = false;
};

std::uint8_t readFlag(protocol::Reader& reader, const char* failure) {
    const std::uint8_t flag = reader.u8();
    if (flag > 1) protocol::refuse(failure);
    return flag;
}

const char* refusalText(int result) {
    switch (result) {
        case kNoChange: return "Seçiminizde değişiklik yok.";
        case kSameClass: return "Zaten bu sınıftasınız; farklı bir sınıf seçin.";
        case kSameNation: return "Zaten bu ulustasınız; farklı bir ulus seçin.";
        default: return "Seçim uygulanamadı.";
    }
}

void readPacket(protocol::Reader& reader, GalaPacket& packet) {
    reader.u8();
    packet.subOpcode = reader.u8();
    switch (packet.subOpcode) {
        case RuduzeravuState::kClassChoice:
        case RuduzeravuState::kNationChoice:
            packet.result = reader.u8();
            if (packet.result == kChoiceApplied && packet.subOpcode == RuduzeravuState::kClassChoice) {
                packet.chosenClass = reader.u8();
                if (packet.chosenClass > kLastClass) protocol::refuse("Gala class response");
            } else if (packet.result == kChoiceTooSoon) {
                packet.seconds = reader.u32();
            }
            break;
        case kAnnounced:
            packet.prepare = readFlag(reader, "Gala prepare flag") == 1;
            packet.chosenClass = static_cast<std::int8_t>(reader.u8());
            if (packet.chosenClass < -1 || packet.chosenClass > kLastClass) protocol::refuse("Gala join class");
            packet.seconds = reader.u32();
            for (std::int32_t& score : packet.scores) score = reader.u16();
            break;
        case kStarted:
            packet.seconds = reader.u32();
            break;
        case kScore:
            packet.side = readFlag(reader, "Gala score kind");
            packet.scores[0] = reader.u16();
            packet.scores[1] = reader.u16();
            break;
        case kEnded:
            break;
        case kHotbarOwner:
            packet.owner = readFlag(reader, "Gala hotbar owner");
            break;
        case kClassesOnOffer:
            if (reader.u8() != kAvailabilityVersion) protocol::refuse("Gala class availability version");
            packet.mask = reader.u8();
            if (packet.mask > kAllClassesMask) protocol::refuse("Gala class availability mask");
            break;
        default:
            packet.ignored = true;
            reader.skip(reader.remaining());
            return;
    }
    reader.noteEnd();
}

void applyChoice(RuduzeravuState::Data& event, const GalaPacket& packet, double serverTime, std::string& status,
                 bool& refusal) {
    const bool classChoice = packet.subOpcode == RuduzeravuState::kClassChoice;
    if (event.pendingChoice == packet.subOpcode) {
        event.lastChoiceAt = -9.0;
        event.pendingChoice = RuduzeravuState::kNoChoice;
    }
    double& changeAt = classChoice ? event.classChangeAt : event.nationChangeAt;
    if (packet.result == kChoiceApplied) {
        if (classChoice) event.chosenClass = packet.chosenClass;
        changeAt = serverTime + kAppliedCooldown;
        status = classChoice ? "Sınıf seçimi uygulandı." : "Ulus seçimi uygulandı.";
    } else if (packet.result == kChoiceTooSoon) {
        changeAt = serverTime + packet.seconds;
        status = std::to_string(packet.seconds) + " saniye sonra tekrar değiştirebilirsiniz.";
        refusal = true;
    } else {
        changeAt = serverTime + kRefusedCooldown;
        status = refusalText(packet.result);
        refusal = true;
    }
}

}  // namespace

RuduzeravuState::RuduzeravuState(SendFunction sendFunction)
    : services(&StateServices::defaults()), send(std::move(sendFunction)) {}

bool RuduzeravuState::accept(int opcode, protocol::Reader& reader, double serverTime, std::int32_t* hotbarOwner) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kRuduzeravu)) return false;
    protocol::Reader body = reader;
    GalaPacket packet;
    readPacket(body, packet);

    if (packet.subOpcode == kHotbarOwner) {
        if (hotbarOwner != nullptr) *hotbarOwner = packet.owner;
        reader.setPosition(body.position());
        return true;
    }
    if (packet.ignored) {
        reader.setPosition(body.position());
        return true;
    }

    std::string status;
    bool refusal = false;
    {
        std::lock_guard lock(mutex);
        if (packet.subOpcode != kAnnounced && !event.active) {
            reader.setPosition(body.position());
            return true;
        }
        switch (packet.subOpcode) {
            case kAnnounced:
                clearEvent();
                ++event.eventSerial;
                event.active = true;
                event.preparing = packet.prepare;
                event.chosenClass = packet.chosenClass;
                event.baseValue = eventBase;
                event.startsAt = serverTime + packet.seconds;
                event.scoreA = packet.scores[0];
                event.scoreB = packet.scores[1];
                event.scoreC = packet.scores[2];
                event.scoreD = packet.scores[3];
                if (!packet.prepare) status = kStartedText;
                break;
            case kStarted:
                event.preparing = false;
                event.startsAt = serverTime + packet.seconds;
                ++event.eventSerial;
                status = kStartedText;
                break;
            case kScore:
                (packet.side == 0 ? event.scoreA : event.scoreC) = packet.scores[0];
                (packet.side == 0 ? event.scoreB : event.scoreD) = packet.scores[1];
                break;
            case kEnded:
                endEvent();
                status = kEndedText;
                break;
            case kClassesOnOffer:
                event.classMask = packet.mask;
                break;
            default:
                applyChoice(event, packet, serverTime, status, refusal);
                break;
        }
        if (!status.empty()) {
            event.statusText = status;
            event.statusIsError = refusal;
        }
        ++event.revision;
        publish();
    }
    reader.setPosition(body.position());
    if (!status.empty()) {
        services->addSystem(status, refusal ? StateServices::kRefusalColour : StateServices::kGoldColour, 0, 0);
    }
    return true;
}

void RuduzeravuState::publish() {
    published = event;
}

void RuduzeravuState::clearEvent() {
    // The serial, the revision and the last status outlive one event.
    Data fresh;
    fresh.eventSerial = event.eventSerial;
    fresh.revision = event.revision;
    fresh.statusText = std::move(event.statusText);
    fresh.statusIsError = event.statusIsError;
    event = std::move(fresh);
}

void RuduzeravuState::endEvent() {
    clearEvent();
    ++event.revision;
}

}  // namespace qv::core

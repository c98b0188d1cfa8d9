#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

namespace protocol {
class Reader;
}

// The Gala event ("Fun Class Event" of the Dizedivura War): its start, the
// class and nation the player picks for it, the two score pairs, the classes
// on offer and its end. Packets are parsed whole before `mutex` is taken; the
// panels read `published`, a copy made after every applied packet.
class RuduzeravuState {
public:

    enum : std::int32_t { kNoChoice = -1, kClassChoice = 0, kNationChoice = 1 };

    struct Data {
        bool active = false;
        bool preparing = false;          // announced, not started
        std::int32_t chosenClass = -1;   // -1 none, 0 to 4
        std::int32_t baseValue = 0;
        std::uint8_t classMask = 15;     // classes on offer, bits 0 to 4
        double startsAt = 0.0;           // server seconds
        double classChangeAt = 0.0;      // no new choice of that kind before
        double nationChangeAt = 0.0;
        double lastChoiceAt = -9.0;
        std::int32_t pendingChoice = kNoChoice;
        std::int32_t scoreA = 0;         // side 0
        std::int32_t scoreB = 0;
        std::int32_t scoreC = 0;         // side 1
        std::int32_t scoreD = 0;
        std::int32_t eventSerial = 0;
        std::int32_t revision = 0;
        std::string statusText;
        bool statusIsError = false;
    };

    explicit RuduzeravuState(SendFunction sendFunction);

    // Takes every 0xE9 0xE0 packet; other packets are left unread. The hotbar
    // owner message changes nothing here: its owner (0 or 1) goes to
    // `hotbarOwner` when one is given, for the caller's Gala mode.
    bool accept(int opcode, protocol::Reader& reader, double serverTime, std::int32_t* hotbarOwner);

    // Copies the event for the panels. Callers hold `mutex`.
    void publish();
    // Back to no event, no pending choice and zero scores. Callers hold `mutex`.
    void endEvent();

    const StateServices* services;
    SendFunction send;
    mutable std::mutex mutex;
    Data event;
    std::int32_t eventBase = 0;   // kept by the request side
    Data published;

private:
    void clearEvent();
};

}  // namespace qv::core

#pragma once

#include <cstdint>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

struct StateServices;

// The item password lock.
class ItemLockState {
public:
    static constexpr const char* kUnverifiedText = "Eşya sonucu doğrulanamadı; yeniden giriş yap.";

    explicit ItemLockState(SendFunction sendFunction);

    // The outcome of an item result could not be verified: tells the player to
    // log in again, on the status line and in the game log.
    void noteUnverifiedResult();

    SendFunction send;
    const StateServices* services;
    std::string statusText;
    std::uint32_t revision = 0;
    std::int64_t lockedSlot = -1;
    std::int32_t pendingAction = 0;
    std::int32_t pendingSlot = 0;
    std::int64_t pendingItemId = 0;
    std::int64_t requestSerial = 0;
    double requestTime = 0.0;
    std::uint64_t lockedItems = 0;
    std::string lastItemName;
    std::int32_t resultCode = 0;
    std::int32_t failures = 0;
    std::int64_t resultItemId = 0;
    std::int64_t resultSerial = 0;
    std::uint64_t resultSequence = 0;
    bool locked = false;
    bool pending = false;
    bool passwordSet = false;
    bool passwordAsked = false;
    bool resultUnverified = false;
    std::int32_t attemptsLeft = 0;
    std::int32_t lockKind = 0;
};

}  // namespace qv::core

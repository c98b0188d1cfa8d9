#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/feature/send_function.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// The daily login rewards: the 25-row calendar with three cumulative rewards,
// the 28-day calendar with its free and premium rows, and the outcome of the
// claim the reward panels sent (0xE9 0xE8).
class DailyRewardState {
public:
    static constexpr std::size_t kDailyRows = 25;
    static constexpr std::size_t kCumulativeRewards = 3;
    static constexpr std::size_t kMonthRows = 28;

    // `pendingClaim` values: a daily row, a cumulative reward, a free or a
    // premium 28-day row, each a range starting at its base.
    static constexpr std::int32_t kNoClaim = -1;
    static constexpr std::int32_t kCumulativeClaimBase = 25;
    static constexpr std::int32_t kFreeClaimBase = 100;
    static constexpr std::int32_t kPremiumClaimBase = 200;

    struct DailyRow {
        std::int64_t itemId = 0;
        std::int32_t claimed = 0;  // 0 or 1
        std::int32_t day = 0;      // 0 to 31
    };

    struct MonthRow {
        std::int64_t freeItemId = 0;
        std::int64_t premiumItemId = 0;
        std::int32_t freeCount = 0;
        std::int32_t premiumCount = 0;
    };

    explicit DailyRewardState(SendFunction sendFunction);

    bool accept(int opcode, protocol::Reader& reader);

    SendFunction send;
    std::recursive_mutex mutex;  // guards every field
    std::array<DailyRow, kDailyRows> dailyRows{};
    std::array<std::int64_t, kCumulativeRewards> cumulativeItems{};
    std::array<bool, kCumulativeRewards> cumulativeClaimed{};
    bool dailyLoaded = false;
    bool keepList = false;
    std::int32_t revision = 0;
    std::int32_t pingCount = 0;
    std::int32_t pendingClaim = kNoClaim;
    std::string statusText;
    std::array<MonthRow, kMonthRows> monthRows{};
    std::int32_t monthDay = 0;
    std::uint32_t monthValue = 0;
    bool premium = false;
    bool claimedToday = false;
    bool monthLoaded = false;
    double requestTime = -100.0;

private:
    void acceptCalendar(protocol::Reader& reader, bool afterClaim);
    void acceptClaimFailed();
    void acceptCumulativeResult(protocol::Reader& reader);
    void acceptMonthCalendar(protocol::Reader& reader);
    void acceptMonthResult(protocol::Reader& reader);
};

}  // namespace qv::core

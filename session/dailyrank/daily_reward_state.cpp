#include "session/dailyrank/daily_reward_state.h"

#include <utility>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"

namespace qv::core {
namespace {

enum Kind : std::uint8_t {
    kPing = 0,
    kCalendar = 1,
    kCalendarAfterClaim = 2,
    kClaimFailed = 3,
    kCumulativeResult = 4,
    kMonthCalendar = 5,
    kMonthResult = 6,
};

enum CumulativeResult : std::uint8_t { kNotYet = 1, kAlreadyClaimed = 2, kConfirmed = 3 };
enum MonthTrack : std::uint8_t { kFreeTrack = 3, kPremiumTrack = 4 };
enum MonthResult : std::uint8_t { kMonthConfirmed = 0, kMonthRefused = 1, kMonthAlreadyToday = 2 };

constexpr std::int32_t kLastDay = 31;
constexpr std::int32_t kLastMonthDay = 28;
constexpr std::uint32_t kMaxMonthValue = 0x0FFFFFFF;
constexpr std::int32_t kClaimsPerTrack = 28;

constexpr const char* kBadRow = "Daily Reward row";
constexpr const char* kBadResult = "Daily Reward result";
constexpr const char* kBadMonthList = "Daily28 list";
constexpr const char* kBadMonthResult = "Daily28 result";
constexpr const char* kBadKind = "Daily Reward operation";

constexpr const char* kDailyConfirmed = "Daily reward confirmed by the server.";
constexpr const char* kListFailed = "The daily reward list could not be loaded. Please log in again.";
constexpr const char* kDailyClaimFailed = "The daily reward could not be claimed.";
constexpr const char* kCumulativeConfirmed = "Cumulative reward confirmed by the server.";
constexpr const char* kCumulativeAlreadyClaimed = "This cumulative reward was already claimed.";
constexpr const char* kCumulativeNotYet = "This reward cannot be claimed yet.";
constexpr const char* kPremiumConfirmed = "Premium reward confirmed by the server.";
constexpr const char* kRewardRefused = "The reward could not be claimed.";
constexpr const char* kAlreadyClaimedToday = "This reward was already claimed today.";

bool isDailyClaim(std::int32_t claim) {
    return claim >= 0 && claim < static_cast<std::int32_t>(DailyRewardState::kDailyRows);
}

bool isCumulativeClaim(std::int32_t claim) {
    return claim >= DailyRewardState::kCumulativeClaimBase &&
           claim < DailyRewardState::kCumulativeClaimBase +
                       static_cast<std::int32_t>(DailyRewardState::kCumulativeRewards);
}

bool isTrackClaim(std::int32_t claim, std::int32_t base) { return claim >= base && claim < base + kClaimsPerTrack; }

}  // namespace

DailyRewardState::DailyRewardState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool DailyRewardState::accept(int opcode, protocol::Reader& reader) {
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kDailyReward)) {
        return false;
    }
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    reader.u8();
    switch (reader.u8()) {
        case kPing:
            reader.expectEnd();
            ++pingCount;
            break;
        case kCalendar:
            acceptCalendar(reader, false);
            break;
        case kCalendarAfterClaim:
            acceptCalendar(reader, true);
            break;
        case kClaimFailed:
            reader.expectEnd();
            acceptClaimFailed();
            break;
        case kCumulativeResult:
            acceptCumulativeResult(reader);
            break;
        case kMonthCalendar:
            acceptMonthCalendar(reader);
            break;
        case kMonthResult:
            acceptMonthResult(reader);
            break;
        default:
            protocol::refuse(kBadKind);
    }
    ++revision;
    return true;
}

void DailyRewardState::acceptCalendar(protocol::Reader& reader, bool afterClaim) {
    std::array<DailyRow, kDailyRows> rows{};
    for (DailyRow& row : rows) {
        row.itemId = reader.u32();
        row.claimed = reader.u8();
        row.day = reader.u8();
        if (row.claimed > 1 || row.day > kLastDay) protocol::refuse(kBadRow);
    }
    std::array<std::int64_t, kCumulativeRewards> cumulative{};
    for (std::int64_t& itemId : cumulative) itemId = reader.u32();
    reader.expectEnd();

    dailyLoaded = true;
    if (!keepList && pendingClaim == kNoClaim) statusText.clear();
    if (afterClaim && isDailyClaim(pendingClaim)) {
        const auto row = static_cast<std::size_t>(pendingClaim);
        // Only the row that was claimed, still holding the same item, settles
        // the claim; a reshuffled calendar leaves it open.
        if (rows[row].itemId == dailyRows[row].itemId && rows[row].claimed == 1) {
            pendingClaim = kNoClaim;
            statusText = kDailyConfirmed;
        }
    }
    dailyRows = rows;
    cumulativeItems = cumulative;
}

void DailyRewardState::acceptClaimFailed() {
    if (pendingClaim == kNoClaim) {
        if (keepList) return;
        dailyLoaded = false;
        statusText = kListFailed;
    } else if (isDailyClaim(pendingClaim)) {
        pendingClaim = kNoClaim;
        statusText = kDailyClaimFailed;
    }
}

void DailyRewardState::acceptCumulativeResult(protocol::Reader& reader) {
    const std::uint8_t result = reader.u8();
    if (result < kNotYet || result > kConfirmed) protocol::refuse(kBadResult);
    reader.expectEnd();
    if (!isCumulativeClaim(pendingClaim)) return;
    if (result != kNotYet) cumulativeClaimed[static_cast<std::size_t>(pendingClaim - kCumulativeClaimBase)] = true;
    pendingClaim = kNoClaim;
    statusText = result == kConfirmed         ? kCumulativeConfirmed
                 : result == kAlreadyClaimed ? kCumulativeAlreadyClaimed
                                             : kCumulativeNotYet;
}

void DailyRewardState::acceptMonthCalendar(protocol::Reader& reader) {
    std::array<MonthRow, kMonthRows> rows{};
    for (MonthRow& row : rows) {
        row.freeItemId = reader.u32();
        row.freeCount = reader.u16();
        row.premiumItemId = reader.u32();
        row.premiumCount = reader.u16();
    }
    const std::int32_t day = reader.u8();
    const std::uint32_t value = reader.u32();
    const std::uint8_t premiumByte = reader.u8();
    const std::uint8_t claimedTodayByte = reader.u8();
    if (day > kLastMonthDay || value > kMaxMonthValue || premiumByte > 1 || claimedTodayByte > 1 ||
        (premiumByte == 1 && day == 0)) {
        protocol::refuse(kBadMonthList);
    }
    reader.expectEnd();
    monthRows = rows;
    monthDay = day;
    monthValue = value;
    premium = premiumByte == 1;
    claimedToday = claimedTodayByte == 1;
    monthLoaded = true;
}

void DailyRewardState::acceptMonthResult(protocol::Reader& reader) {
    const std::uint8_t track = reader.u8();
    const std::uint8_t result = reader.u8();
    if ((track != kFreeTrack && track != kPremiumTrack) || result > kMonthAlreadyToday) protocol::refuse(kBadMonthResult);
    reader.expectEnd();
    const std::int32_t base = track == kFreeTrack ? kFreeClaimBase : kPremiumClaimBase;
    if (!isTrackClaim(pendingClaim, base)) return;
    pendingClaim = kNoClaim;
    switch (result) {
        case kMonthConfirmed:
            statusText = track == kFreeTrack ? kDailyConfirmed : kPremiumConfirmed;
            break;
        case kMonthRefused:
            statusText = kRewardRefused;
            break;
        default:
            statusText = kAlreadyClaimedToday;
            break;
    }
}

}  // namespace qv::core

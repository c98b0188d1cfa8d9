#pragma once

#include <cstdint>

// The main thread's message pump. The shell's main loop calls
// `pc::pumpMessages` once per turn and `pc::waitMessages` between frames; any
// thread wakes a waiting loop with `pc::wakeMainWindow`. Size, activation and
// full-screen messages that arrive while a frame is drawn are parked and
// replayed by the next pump.
namespace pc {

inline constexpr std::int32_t kWaitInput = 0;      // input or a message arrived
inline constexpr std::int32_t kWaitTimeout = 258;  // the time-out passed

// False exactly when the quit message was taken; the rest stays queued.
bool pumpMessages();

// Waits for input or a message, or the time-out (negative: no limit).
std::int32_t waitMessages(std::int32_t timeoutMs);

// Posts WM_APP+1; its only effect is to end a running wait. Any thread.
void wakeMainWindow();

bool* frameInProgressFlag();

// The window procedure's side of the deferral: true when the message is one
// of the five that wait for the end of a frame.
bool isDeferrable(std::uint32_t message);
void deferMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

}  // namespace pc

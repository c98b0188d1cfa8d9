#pragma once

#include <cstdint>

union SDL_Event;
struct SDL_Keysym;

// How SDL's events become window messages; used by the pump and the window.
namespace pc::sdl_messages {

// Registers the SDL event type that carries posted messages (once).
bool registerMessageEvent();

// Queues (message, wParam, lParam) behind SDL's own events. Any thread.
bool push(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

// True when a posted message waits in the queue.
bool anyPosted();

// True (with the message) when the event is a posted message.
bool posted(const SDL_Event& event, std::uint32_t& message, std::uint64_t& wParam, std::int64_t& lParam);

// Dispatches the messages that Windows would deliver for the event, the
// characters TranslateMessage adds to a key press included. Events of other
// windows and kinds the window has no message for are dropped.
void dispatch(const SDL_Event& event);

// The Windows virtual-key code of a key; 0 for keys Windows has none for.
std::uint32_t virtualKey(const SDL_Keysym& key);

}  // namespace pc::sdl_messages

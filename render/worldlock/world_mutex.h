#pragma once

#include <mutex>

namespace qv::native {

// The one lock of the native world: requests, queues, published results and
// the records the game side shares with the engine (the global own player)
// pass under it. Whoever takes it holds it only while copying, takes no other
// engine lock inside it, and never calls into the engine's frame with it held.
std::mutex& worldMutex();

}  // namespace qv::native

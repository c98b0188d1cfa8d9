#include "render/worldlock/world_mutex.h"

namespace qv::native {

std::mutex& worldMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace qv::native

#include "bridge/world/pc_stubs.h"

#include <mutex>
#include <set>
#include <string>

#include "render/logprint/log_print.h"

namespace qv::native {

void reportMissingNative(const char* name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::string text = name != nullptr ? name : "?";
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (!reported.insert(text).second) return;
    }
    pcshell::logPrint(4, "RiveDARozeviz", "NativeWorld.%s yerel motorda yok (PC sapı)", text.c_str());
}

void worldUiLayout(JNIEnv*, jclass, jfloatArray) { reportMissingNative("worldUiLayout"); }
void worldFxLayout(JNIEnv*, jclass, jfloatArray) { reportMissingNative("worldFxLayout"); }

}  // namespace qv::native

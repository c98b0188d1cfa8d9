#pragma once

#include "bridge/jni/jni_env.h"

namespace qv::native {

// Natives the phone build has and the PC engine lacks: the first call of each
// in the process logs "NativeWorld." + name + " yerel motorda yok (PC sapı)";
// nothing else happens.
void worldUiLayout(JNIEnv* env, jclass cls, jfloatArray layout);
void worldFxLayout(JNIEnv* env, jclass cls, jfloatArray layout);

// Logs a missing native once per name per process.
void reportMissingNative(const char* name);

}  // namespace qv::native

#include "core/jni/jni_object.h"

_jobject::~_jobject() = default;

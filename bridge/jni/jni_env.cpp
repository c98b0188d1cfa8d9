#include "bridge/jni/jni_env.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace {

constexpr const char* kOutOfBounds = "ArrayIndexOutOfBoundsException";

// The storage sits right behind the object: the four kinds add no member, so
// `_jarray::data` finds it at the same place for each of them.
static_assert(sizeof(_jintArray) == sizeof(_jarray) && sizeof(_jfloatArray) == sizeof(_jarray) &&
              sizeof(_jlongArray) == sizeof(_jarray) && sizeof(_jdoubleArray) == sizeof(_jarray));
static_assert(sizeof(_jarray) % alignof(jdouble) == 0);

template <class Array, class Element>
void setRegion(_JNIEnv& env, Array array, jsize count, const Element* source, bool fits) {
    if (count <= 0) return;
    if (!fits) {
        env.pendingException = kOutOfBounds;
        return;
    }
    std::memcpy(array->data(), source, static_cast<std::size_t>(count) * sizeof(Element));
}

template <class Array, class Element>
void getRegion(_JNIEnv& env, Array array, jsize count, Element* destination, bool fits) {
    if (count <= 0) return;
    if (!fits) {
        env.pendingException = kOutOfBounds;
        return;
    }
    std::memcpy(destination, array->data(), static_cast<std::size_t>(count) * sizeof(Element));
}

}  // namespace

void _jarray::operator delete(void* memory) noexcept { ::operator delete(memory); }

template <class Array>
Array _JNIEnv::newArray(jsize length) {
    using Object = std::remove_pointer_t<Array>;
    const jsize count = std::max<jsize>(length, 0);
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(typename Object::Element);
    void* memory = ::operator new(sizeof(Object) + bytes);
    std::memset(static_cast<unsigned char*>(memory) + sizeof(Object), 0, bytes);
    std::unique_ptr<_jobject> owned(new (memory) Object(count));
    Array array = static_cast<Array>(owned.get());
    localReferences.push_back(std::move(owned));  // a failed append deletes it through `owned`
    return array;
}

jintArray _JNIEnv::NewIntArray(jsize length) { return newArray<jintArray>(length); }
jfloatArray _JNIEnv::NewFloatArray(jsize length) { return newArray<jfloatArray>(length); }
jlongArray _JNIEnv::NewLongArray(jsize length) { return newArray<jlongArray>(length); }
jdoubleArray _JNIEnv::NewDoubleArray(jsize length) { return newArray<jdoubleArray>(length); }

jstring _JNIEnv::NewStringUTF(const char* bytes) {
    auto owned = std::make_unique<_jstring>(bytes != nullptr ? std::string(bytes) : std::string());
    jstring string = owned.get();
    localReferences.push_back(std::move(owned));
    return string;
}

jsize _JNIEnv::GetArrayLength(jarray array) const { return array != nullptr ? array->length() : 0; }

const char* _JNIEnv::GetStringUTFChars(jstring string, jboolean* isCopy) const {
    if (isCopy != nullptr) *isCopy = 0;
    return string != nullptr ? string->text.c_str() : nullptr;
}

bool _JNIEnv::fits(jarray array, jsize count) { return array != nullptr && array->length() >= count; }

void _JNIEnv::SetIntArrayRegion(jintArray array, jsize count, const jint* source) {
    setRegion(*this, array, count, source, fits(array, count));
}
void _JNIEnv::SetFloatArrayRegion(jfloatArray array, jsize count, const jfloat* source) {
    setRegion(*this, array, count, source, fits(array, count));
}
void _JNIEnv::SetLongArrayRegion(jlongArray array, jsize count, const jlong* source) {
    setRegion(*this, array, count, source, fits(array, count));
}
void _JNIEnv::SetDoubleArrayRegion(jdoubleArray array, jsize count, const jdouble* source) {
    setRegion(*this, array, count, source, fits(array, count));
}
void _JNIEnv::GetIntArrayRegion(jintArray array, jsize count, jint* destination) {
    getRegion(*this, array, count, destination, fits(array, count));
}
void _JNIEnv::GetFloatArrayRegion(jfloatArray array, jsize count, jfloat* destination) {
    getRegion(*this, array, count, destination, fits(array, count));
}
void _JNIEnv::GetLongArrayRegion(jlongArray array, jsize count, jlong* destination) {
    getRegion(*this, array, count, destination, fits(array, count));
}
void _JNIEnv::GetDoubleArrayRegion(jdoubleArray array, jsize count, jdouble* destination) {
    getRegion(*this, array, count, destination, fits(array, count));
}

jclass _JNIEnv::FindClass(const char* /*name*/) {
    static _jclass theClass;
    return &theClass;
}

jint _JNIEnv::ThrowNew(jclass /*type*/, const char* message) {
    pendingException = message != nullptr ? message : "exception";
    return 0;
}

namespace qv::shell {

_JNIEnv& threadEnv() {
    thread_local _JNIEnv env;
    return env;
}

LocalFrame::~LocalFrame() {
    auto& references = env_.localReferences;
    if (references.size() <= mark_) return;
    for (std::size_t i = mark_; i < references.size(); ++i) references[i].reset();
    references.resize(mark_);
}

void rethrowPending(_JNIEnv& env) {
    if (env.pendingException.empty()) return;
    std::string text = std::move(env.pendingException);
    env.pendingException.clear();
    throw std::runtime_error(text);
}

}  // namespace qv::shell

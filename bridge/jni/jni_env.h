#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/jni/jni_object.h"

// The natives of the world bridge are written against the phone platform's
// native interface: an environment per thread that makes arrays and strings,
// owns them until the call that made them is over, and carries a pending
// exception text. No virtual machine stands behind it here; this is the small
// emulation the natives compile against. Type and member names are the
// platform's own.

using jint = std::int32_t;
using jlong = std::int64_t;
using jfloat = float;
using jdouble = double;
using jboolean = std::uint8_t;
using jsize = jint;

// An array of `length()` elements whose storage follows the object in the
// same allocation, zero-filled at creation. Made only by the environment.
struct alignas(8) _jarray : _jobject {
    jsize length() const noexcept { return length_; }
    void* data() noexcept { return this + 1; }
    const void* data() const noexcept { return this + 1; }

    static void operator delete(void* memory) noexcept;

protected:
    explicit _jarray(jsize length) noexcept : length_(length) {}

private:
    jsize length_;
};

struct _jintArray final : _jarray {
    using Element = jint;
    explicit _jintArray(jsize length) noexcept : _jarray(length) {}
};
struct _jfloatArray final : _jarray {
    using Element = jfloat;
    explicit _jfloatArray(jsize length) noexcept : _jarray(length) {}
};
struct _jlongArray final : _jarray {
    using Element = jlong;
    explicit _jlongArray(jsize length) noexcept : _jarray(length) {}
};
struct _jdoubleArray final : _jarray {
    using Element = jdouble;
    explicit _jdoubleArray(jsize length) noexcept : _jarray(length) {}
};

// A byte string, UTF-8 or plain bytes; nothing is converted.
struct _jstring final : _jobject {
    explicit _jstring(std::string bytes) : text(std::move(bytes)) {}
    std::string text;
};

// The class object of the native signatures: one for the process, whatever
// name is asked for. Natives are called with a null class and never read it.
struct _jclass final : _jobject {};

using jarray = _jarray*;
using jintArray = _jintArray*;
using jfloatArray = _jfloatArray*;
using jlongArray = _jlongArray*;
using jdoubleArray = _jdoubleArray*;
using jstring = _jstring*;
using jclass = _jclass*;

// One thread's environment. Every object it makes joins `localReferences`
// and lives until a local frame dropped by the caller (or the environment
// itself) deletes it. No lock: an environment is never shared between
// threads.
struct _JNIEnv {
    _JNIEnv() = default;
    _JNIEnv(const _JNIEnv&) = delete;
    _JNIEnv& operator=(const _JNIEnv&) = delete;
    ~_JNIEnv() = default;

    std::vector<std::unique_ptr<_jobject>> localReferences;
    std::string pendingException;  // empty: none pending

    // A negative length makes an empty array.
    jintArray NewIntArray(jsize length);
    jfloatArray NewFloatArray(jsize length);
    jlongArray NewLongArray(jsize length);
    jdoubleArray NewDoubleArray(jsize length);
    // A null pointer makes the empty string.
    jstring NewStringUTF(const char* bytes);

    jsize GetArrayLength(jarray array) const;
    const char* GetStringUTFChars(jstring string, jboolean* isCopy = nullptr) const;
    void ReleaseStringUTFChars(jstring, const char*) const {}

    // Copy `count` elements between element 0 of the array and the buffer.
    // A positive count that a null or shorter array cannot hold copies
    // nothing and leaves "ArrayIndexOutOfBoundsException" pending.
    void SetIntArrayRegion(jintArray array, jsize count, const jint* source);
    void SetFloatArrayRegion(jfloatArray array, jsize count, const jfloat* source);
    void SetLongArrayRegion(jlongArray array, jsize count, const jlong* source);
    void SetDoubleArrayRegion(jdoubleArray array, jsize count, const jdouble* source);
    void GetIntArrayRegion(jintArray array, jsize count, jint* destination);
    void GetFloatArrayRegion(jfloatArray array, jsize count, jfloat* destination);
    void GetLongArrayRegion(jlongArray array, jsize count, jlong* destination);
    void GetDoubleArrayRegion(jdoubleArray array, jsize count, jdouble* destination);

    bool ExceptionCheck() const noexcept { return !pendingException.empty(); }
    void ExceptionClear() noexcept { pendingException.clear(); }
    jclass FindClass(const char* name);
    // Leaves the message pending ("exception" for null); always 0.
    jint ThrowNew(jclass type, const char* message);

private:
    template <class Array>
    Array newArray(jsize length);
    bool fits(jarray array, jsize count);
};

using JNIEnv = _JNIEnv;

namespace qv::shell {

// The calling thread's environment, made on the thread's first use and
// destroyed (with every object still in it) when the thread ends.
_JNIEnv& threadEnv();

// A mark on an environment: dropping it deletes, oldest first, every object
// made after it. Used around each native call so nothing made for the call
// outlives it, on the exceptional path too.
class LocalFrame {
public:
    explicit LocalFrame(_JNIEnv& env) noexcept : env_(env), mark_(env.localReferences.size()) {}
    ~LocalFrame();  // noexcept: a failure while shrinking ends the process
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    _JNIEnv& env_;
    std::size_t mark_;
};

// Raises a pending exception text as std::runtime_error carrying it, after
// clearing it; nothing when none is pending.
void rethrowPending(_JNIEnv& env);

}  // namespace qv::shell

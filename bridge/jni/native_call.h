#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/jni/jni_env.h"

// One native call through the calling thread's environment, the way every
// environment slot of the native world port makes it:
//   1. take the thread's environment and a local frame mark;
//   2. turn the arguments, in order, into native values: a vector becomes a
//      new array of its kind filled from it, a text a new string, scalars
//      stay as they are (bool as one byte);
//   3. call the native with the environment and a null class;
//   4. raise a pending exception text (left by the native or by an argument
//      copy) as std::runtime_error;
//   5. turn the native's result into the port's (array -> vector, string ->
//      text, byte -> bool) and copy arrays of in/out vectors (those passed by
//      plain reference) back into them;
//   6. drop the frame, on the exceptional path too.
namespace qv::shell {
namespace detail {

template <class Element>
struct ArrayKind;

template <>
struct ArrayKind<std::int32_t> {
    using Array = jintArray;
    static Array make(_JNIEnv& env, jsize n) { return env.NewIntArray(n); }
    static void put(_JNIEnv& env, Array a, jsize n, const jint* s) { env.SetIntArrayRegion(a, n, s); }
    static void take(_JNIEnv& env, Array a, jsize n, jint* d) { env.GetIntArrayRegion(a, n, d); }
};
template <>
struct ArrayKind<float> {
    using Array = jfloatArray;
    static Array make(_JNIEnv& env, jsize n) { return env.NewFloatArray(n); }
    static void put(_JNIEnv& env, Array a, jsize n, const jfloat* s) { env.SetFloatArrayRegion(a, n, s); }
    static void take(_JNIEnv& env, Array a, jsize n, jfloat* d) { env.GetFloatArrayRegion(a, n, d); }
};
template <>
struct ArrayKind<std::int64_t> {
    using Array = jlongArray;
    static Array make(_JNIEnv& env, jsize n) { return env.NewLongArray(n); }
    static void put(_JNIEnv& env, Array a, jsize n, const jlong* s) { env.SetLongArrayRegion(a, n, s); }
    static void take(_JNIEnv& env, Array a, jsize n, jlong* d) { env.GetLongArrayRegion(a, n, d); }
};
template <>
struct ArrayKind<double> {
    using Array = jdoubleArray;
    static Array make(_JNIEnv& env, jsize n) { return env.NewDoubleArray(n); }
    static void put(_JNIEnv& env, Array a, jsize n, const jdouble* s) { env.SetDoubleArrayRegion(a, n, s); }
    static void take(_JNIEnv& env, Array a, jsize n, jdouble* d) { env.GetDoubleArrayRegion(a, n, d); }
};

template <class Element>
jsize arrayLength(const std::vector<Element>& values) {
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
        throw std::length_error("native array longer than 2^31 - 1 elements");
    }
    return static_cast<jsize>(values.size());
}

template <class Element>
typename ArrayKind<Element>::Array toNative(_JNIEnv& env, const std::vector<Element>& values) {
    const jsize n = arrayLength(values);
    auto array = ArrayKind<Element>::make(env, n);
    ArrayKind<Element>::put(env, array, n, values.data());
    return array;
}

// "No array" is a null array.
template <class Element>
typename ArrayKind<Element>::Array toNative(_JNIEnv& env, const std::optional<std::vector<Element>>& values) {
    return values ? toNative(env, *values) : nullptr;
}

inline jstring toNative(_JNIEnv& env, const std::string& text) { return env.NewStringUTF(text.c_str()); }
inline jboolean toNative(_JNIEnv&, bool value) { return value ? 1 : 0; }

template <class Scalar, std::enable_if_t<std::is_arithmetic_v<Scalar> || std::is_pointer_v<Scalar>, int> = 0>
Scalar toNative(_JNIEnv&, Scalar value) {
    return value;
}

template <class Array>
auto fromNative(_JNIEnv& env, Array array) -> std::vector<typename std::remove_pointer_t<Array>::Element>
    requires std::is_base_of_v<_jarray, std::remove_pointer_t<Array>>
{
    using Element = typename std::remove_pointer_t<Array>::Element;
    if (array == nullptr) return {};
    std::vector<Element> values(static_cast<std::size_t>(array->length()));
    ArrayKind<Element>::take(env, array, array->length(), values.data());
    return values;
}

inline std::string fromNative(_JNIEnv&, jstring string) { return string != nullptr ? string->text : std::string(); }
inline bool fromNative(_JNIEnv&, jboolean value) { return value != 0; }

template <class Scalar, std::enable_if_t<std::is_arithmetic_v<Scalar> && !std::is_same_v<Scalar, jboolean>, int> = 0>
Scalar fromNative(_JNIEnv&, Scalar value) {
    return value;
}

// In/out vectors get the array's contents back; everything else nothing.
template <class Element, class Array>
void copyBack(_JNIEnv& env, std::vector<Element>& values, Array array) {
    if constexpr (std::is_same_v<Array, typename ArrayKind<Element>::Array>) {
        ArrayKind<Element>::take(env, array, arrayLength(values), values.data());
    }
}
template <class Argument, class Native>
void copyBack(_JNIEnv&, const Argument&, const Native&) {}

template <class Arguments, class Converted, std::size_t... I>
void copyBackAll(_JNIEnv& env, Arguments& arguments, Converted& converted, std::index_sequence<I...>) {
    (copyBack(env, std::get<I>(arguments), std::get<I>(converted)), ...);
}

}  // namespace detail

template <class Result, class... Parameters, class... Arguments>
auto callEnv(Result (*native)(JNIEnv*, jclass, Parameters...), Arguments&&... arguments) {
    static_assert(sizeof...(Parameters) == sizeof...(Arguments), "one argument per native parameter");
    _JNIEnv& env = threadEnv();
    LocalFrame frame(env);
    // Braced initialisation converts the arguments left to right.
    std::tuple<Parameters...> converted{detail::toNative(env, arguments)...};
    auto references = std::forward_as_tuple(arguments...);
    const auto call = [&](Parameters... values) { return native(&env, nullptr, values...); };
    if constexpr (std::is_void_v<Result>) {
        std::apply(call, converted);
        rethrowPending(env);
        detail::copyBackAll(env, references, converted, std::index_sequence_for<Parameters...>{});
    } else {
        Result raw = std::apply(call, converted);
        rethrowPending(env);
        auto result = detail::fromNative(env, raw);
        detail::copyBackAll(env, references, converted, std::index_sequence_for<Parameters...>{});
        return result;
    }
}

}  // namespace qv::shell

#include "bridge/jni/native_call.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace qv::shell {
namespace {

// Test natives in the natives' own shape, called through the same wrapper as
// the port's slots.

jint lengthOf(JNIEnv* env, jclass, jintArray values) { return env->GetArrayLength(values); }

jfloatArray nothing(JNIEnv*, jclass) { return nullptr; }

// Writes 10 + i into every element of an in/out array.
void fillTens(JNIEnv* env, jclass, jintArray values) {
    std::vector<jint> tens(static_cast<std::size_t>(env->GetArrayLength(values)));
    for (std::size_t i = 0; i < tens.size(); ++i) tens[i] = static_cast<jint>(10 + i);
    env->SetIntArrayRegion(values, static_cast<jsize>(tens.size()), tens.data());
}

// Joins its inputs into a text, in argument order.
jstring describe(JNIEnv* env, jclass, jstring name, jlongArray longs, jdouble scale, jboolean flag) {
    std::vector<jlong> values(static_cast<std::size_t>(env->GetArrayLength(longs)));
    env->GetLongArrayRegion(longs, env->GetArrayLength(longs), values.data());
    std::string text = env->GetStringUTFChars(name);
    for (jlong v : values) text += " " + std::to_string(v);
    text += " x" + std::to_string(static_cast<int>(scale)) + (flag != 0 ? " on" : " off");
    return env->NewStringUTF(text.c_str());
}

jfloatArray fourArraysThenMaybeThrow(JNIEnv* env, jclass, jboolean fail) {
    env->NewIntArray(1);
    env->NewLongArray(1);
    jfloatArray result = env->NewFloatArray(2);
    if (fail != 0) env->ThrowNew(env->FindClass("java/io/IOException"), "Zone file broken");
    return result;
}

void throwsItself(JNIEnv* env, jclass, jintArray) {
    env->NewDoubleArray(4);
    throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
}

jboolean isNull(JNIEnv*, jclass, jfloatArray values) { return values == nullptr ? 1 : 0; }

TEST(NativeCall, VectorsTextsAndScalarsCrossInOrder) {
    EXPECT_EQ(callEnv(&lengthOf, std::vector<std::int32_t>{}), 0);
    EXPECT_EQ(callEnv(&lengthOf, std::vector<std::int32_t>{4, 5, 6}), 3);
    EXPECT_EQ(callEnv(&describe, std::string("liste"), std::vector<std::int64_t>{1, -2}, 3.0, true), "liste 1 -2 x3 on");
    EXPECT_EQ(callEnv(&describe, std::string(), std::vector<std::int64_t>{}, 0.0, false), " x0 off");
}

TEST(NativeCall, ResultsAndInOutVectorsComeBack) {
    EXPECT_TRUE(callEnv(&nothing).empty());  // a null array is an empty vector
    EXPECT_EQ(callEnv(&fourArraysThenMaybeThrow, false), (std::vector<float>{0.0f, 0.0f}));

    std::vector<std::int32_t> inOut{1, 2, 3, 4, 5};
    callEnv(&fillTens, inOut);
    EXPECT_EQ(inOut, (std::vector<std::int32_t>{10, 11, 12, 13, 14}));
    const std::vector<std::int32_t> in{1, 2};
    callEnv(&fillTens, in);  // passed as const: not copied back
    EXPECT_EQ(in, (std::vector<std::int32_t>{1, 2}));

    EXPECT_TRUE(callEnv(&isNull, std::optional<std::vector<float>>{}));
    EXPECT_FALSE(callEnv(&isNull, std::optional<std::vector<float>>{std::vector<float>{}}));
}

TEST(NativeCall, APendingTextIsRaisedAndNothingMadeForTheCallSurvivesIt) {
    _JNIEnv& env = threadEnv();
    const std::size_t before = env.localReferences.size();
    try {
        callEnv(&fourArraysThenMaybeThrow, true);
        ADD_FAILURE() << "nothing was raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Zone file broken");
    }
    EXPECT_EQ(env.localReferences.size(), before);
    EXPECT_FALSE(env.ExceptionCheck());

    // An exception of the native itself passes unchanged; the frame still drops.
    EXPECT_THROW(callEnv(&throwsItself, std::vector<std::int32_t>{1}), std::system_error);
    EXPECT_EQ(env.localReferences.size(), before);

    for (int i = 0; i < 100; ++i) callEnv(&describe, std::string("n"), std::vector<std::int64_t>{i}, 1.0, false);
    EXPECT_EQ(env.localReferences.size(), before);
}

}  // namespace
}  // namespace qv::shell

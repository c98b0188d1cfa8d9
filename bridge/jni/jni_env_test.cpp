#include "bridge/jni/jni_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qv::shell {
namespace {

constexpr const char* kOutOfBounds = "ArrayIndexOutOfBoundsException";

TEST(JniEnv, ArraysAreZeroFilledAndANegativeLengthMakesAnEmptyOne) {
    _JNIEnv env;
    jintArray ints = env.NewIntArray(3);
    jdoubleArray doubles = env.NewDoubleArray(2);
    jintArray none = env.NewIntArray(-5);
    EXPECT_EQ(env.GetArrayLength(ints), 3);
    EXPECT_EQ(env.GetArrayLength(none), 0);
    EXPECT_EQ(env.localReferences.size(), 3u);
    std::vector<jint> intsOut(3, 7);
    std::vector<jdouble> doublesOut(2, 7.0);
    env.GetIntArrayRegion(ints, 3, intsOut.data());
    env.GetDoubleArrayRegion(doubles, 2, doublesOut.data());
    EXPECT_EQ(intsOut, (std::vector<jint>{0, 0, 0}));
    EXPECT_EQ(doublesOut, (std::vector<jdouble>{0.0, 0.0}));

    env.SetIntArrayRegion(none, 0, nullptr);  // nothing to copy: not an error
    env.GetIntArrayRegion(nullptr, 0, nullptr);
    EXPECT_FALSE(env.ExceptionCheck());
}

TEST(JniEnv, RegionCopiesRoundTripEveryKind) {
    _JNIEnv env;
    const std::vector<jint> ints{1, -2, 3};
    const std::vector<jfloat> floats{0.5f, -1.25f};
    const std::vector<jlong> longs{-1, 1LL << 40};
    const std::vector<jdouble> doubles{1e300, -0.0};
    jintArray a = env.NewIntArray(3);
    jfloatArray b = env.NewFloatArray(2);
    jlongArray c = env.NewLongArray(2);
    jdoubleArray d = env.NewDoubleArray(2);
    env.SetIntArrayRegion(a, 3, ints.data());
    env.SetFloatArrayRegion(b, 2, floats.data());
    env.SetLongArrayRegion(c, 2, longs.data());
    env.SetDoubleArrayRegion(d, 2, doubles.data());
    std::vector<jint> intsOut(3);
    std::vector<jfloat> floatsOut(2);
    std::vector<jlong> longsOut(2);
    std::vector<jdouble> doublesOut(2);
    env.GetIntArrayRegion(a, 3, intsOut.data());
    env.GetFloatArrayRegion(b, 2, floatsOut.data());
    env.GetLongArrayRegion(c, 2, longsOut.data());
    env.GetDoubleArrayRegion(d, 2, doublesOut.data());
    EXPECT_EQ(intsOut, ints);
    EXPECT_EQ(floatsOut, floats);
    EXPECT_EQ(longsOut, longs);
    EXPECT_EQ(doublesOut, doubles);
    EXPECT_FALSE(env.ExceptionCheck());
}

// Every region copy refuses a count that a null or shorter array cannot hold,
// copies nothing and leaves the out-of-bounds text pending.
TEST(JniEnv, ARegionCopyThatDoesNotFitCopiesNothing) {
    struct Case {
        const char* name;
        void (*copy)(_JNIEnv&, bool null);
    };
    const Case cases[] = {
        {"set int", [](_JNIEnv& e, bool null) { jint v[3] = {1, 2, 3}; e.SetIntArrayRegion(null ? nullptr : e.NewIntArray(2), 3, v); }},
        {"set float", [](_JNIEnv& e, bool null) { jfloat v[3] = {}; e.SetFloatArrayRegion(null ? nullptr : e.NewFloatArray(2), 3, v); }},
        {"set long", [](_JNIEnv& e, bool null) { jlong v[3] = {}; e.SetLongArrayRegion(null ? nullptr : e.NewLongArray(2), 3, v); }},
        {"set double", [](_JNIEnv& e, bool null) { jdouble v[3] = {}; e.SetDoubleArrayRegion(null ? nullptr : e.NewDoubleArray(2), 3, v); }},
        {"get int", [](_JNIEnv& e, bool null) {
             jint v[3] = {9, 9, 9};
             e.GetIntArrayRegion(null ? nullptr : e.NewIntArray(2), 3, v);
             EXPECT_EQ(v[0], 9);
         }},
        {"get float", [](_JNIEnv& e, bool null) { jfloat v[3] = {}; e.GetFloatArrayRegion(null ? nullptr : e.NewFloatArray(2), 3, v); }},
        {"get long", [](_JNIEnv& e, bool null) { jlong v[3] = {}; e.GetLongArrayRegion(null ? nullptr : e.NewLongArray(2), 3, v); }},
        {"get double", [](_JNIEnv& e, bool null) { jdouble v[3] = {}; e.GetDoubleArrayRegion(null ? nullptr : e.NewDoubleArray(2), 3, v); }},
    };
    for (const Case& c : cases) {
        for (bool null : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (null ? " null" : " short"));
            _JNIEnv env;
            c.copy(env, null);
            EXPECT_EQ(env.pendingException, kOutOfBounds);
            if (!null) {
                auto* array = static_cast<_jarray*>(env.localReferences.back().get());
                EXPECT_EQ(*static_cast<const unsigned char*>(array->data()), 0) << "the array was written";
            }
            try {
                rethrowPending(env);
                ADD_FAILURE() << "nothing was raised";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), kOutOfBounds);
            }
            EXPECT_FALSE(env.ExceptionCheck());
            EXPECT_NO_THROW(rethrowPending(env));
        }
    }
}

TEST(JniEnv, StringsClassAndThrow) {
    _JNIEnv env;
    jstring empty = env.NewStringUTF(nullptr);
    jstring bytes = env.NewStringUTF("d\xC3\xBCnya");
    EXPECT_STREQ(env.GetStringUTFChars(empty), "");
    EXPECT_STREQ(env.GetStringUTFChars(bytes), "d\xC3\xBCnya");
    EXPECT_EQ(env.GetStringUTFChars(nullptr), nullptr);
    EXPECT_EQ(env.FindClass("java/io/IOException"), env.FindClass("anything"));

    EXPECT_EQ(env.ThrowNew(env.FindClass("java/io/IOException"), nullptr), 0);
    EXPECT_EQ(env.pendingException, "exception");
    env.ThrowNew(nullptr, "Zone file broken");
    EXPECT_EQ(env.pendingException, "Zone file broken");
    env.ExceptionClear();
    EXPECT_FALSE(env.ExceptionCheck());
}

struct Counted : _jobject {
    explicit Counted(std::atomic<int>& live) : live_(live) { ++live_; }
    ~Counted() override { --live_; }
    std::atomic<int>& live_;
};

TEST(JniEnv, AFrameDeletesWhatWasMadeAfterItOldestFirst) {
    _JNIEnv env;
    env.NewIntArray(1);
    std::vector<int> order;
    struct Noting : _jobject {
        Noting(std::vector<int>& order, int id) : order_(order), id_(id) {}
        ~Noting() override { order_.push_back(id_); }
        std::vector<int>& order_;
        int id_;
    };
    {
        LocalFrame frame(env);
        for (int id = 1; id <= 3; ++id) env.localReferences.push_back(std::make_unique<Noting>(order, id));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(env.localReferences.size(), 1u);
}

TEST(JniEnv, EachThreadHasItsOwnEnvironmentAndItsObjectsDieWithTheThread) {
    std::atomic<int> live{0};
    _JNIEnv* mainEnv = &threadEnv();
    _JNIEnv* workerEnv = nullptr;
    std::thread worker([&] {
        workerEnv = &threadEnv();
        workerEnv->localReferences.push_back(std::make_unique<Counted>(live));
        workerEnv->localReferences.push_back(std::make_unique<Counted>(live));
        workerEnv->ThrowNew(nullptr, "left behind");
    });
    worker.join();
    EXPECT_NE(workerEnv, mainEnv);
    EXPECT_EQ(live.load(), 0);
    EXPECT_FALSE(threadEnv().ExceptionCheck());
}

}  // namespace
}  // namespace qv::shell

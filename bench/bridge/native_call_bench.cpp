// One native world port operation through the emulated native interface: a
// 64-float vector goes in and comes back (array made, copied in, native run,
// copied back, local frame dropped), against the same native called directly
// on an array made once and reused (goal: at most 4x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/support/best_times.h"
#include "bridge/jni/native_call.h"

namespace {

constexpr jsize kFloats = 64;

// A native of the ordinary shape: reads its array, works on the values and
// writes them back.
void scaleInPlace(JNIEnv* env, jclass, jfloatArray values) {
    jfloat buffer[kFloats];
    const jsize n = env->GetArrayLength(values);
    if (n != kFloats) return;
    env->GetFloatArrayRegion(values, n, buffer);
    for (jfloat& value : buffer) value = value * 0.5f + 1.0f;
    env->SetFloatArrayRegion(values, n, buffer);
}

void WrappedPortOperation(benchmark::State& state) {
    std::vector<float> values(kFloats, 2.0f);
    for (auto _ : state) {
        qv::shell::callEnv(&scaleInPlace, values);
        benchmark::DoNotOptimize(values.data());
    }
}

void DirectOnReusedArray(benchmark::State& state) {
    _JNIEnv& env = qv::shell::threadEnv();
    qv::shell::LocalFrame frame(env);
    jfloatArray array = env.NewFloatArray(kFloats);
    for (auto _ : state) {
        scaleInPlace(&env, nullptr, array);
        benchmark::DoNotOptimize(array->data());
    }
}

constexpr int kRepetitions = 5;
constexpr const char* kWrapped = "WrappedPortOperation";
constexpr const char* kDirect = "DirectOnReusedArray";

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark(kWrapped, WrappedPortOperation)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(kDirect, DirectOnReusedArray)->Repetitions(kRepetitions);
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    const double wrapped = times.best(kWrapped);
    const double direct = times.best(kDirect);
    if (wrapped > 0 && direct > 0) {
        std::printf("wrapped port operation / direct native = %.2fx (goal <= 4; best of runs: %.1f ns vs %.1f ns)\n",
                    wrapped / direct, wrapped, direct);
    }
    benchmark::Shutdown();
    return 0;
}

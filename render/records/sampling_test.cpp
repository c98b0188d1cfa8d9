#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "render/records/character.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const Key4 kDefault{7, 8, 9, 1};

Key4 sampled(const KeyTrack& track, float time) {
    Key4 out{};
    track.sample(out.data(), time, kDefault);
    return out;
}

KeyTrack vectorTrack() {
    KeyTrack track;
    track.keys = {{0, 0, 0, 0}, {10, 20, 30, 0}};
    return track;
}

void expectNear(const Key4& actual, const Key4& expected) {
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

TEST(KeyTrackSample, VectorKeysInterpolateLinearly) {
    const KeyTrack track = vectorTrack();
    struct Case {
        float time;
        Key4 expected;
    };
    const Case cases[] = {
        {0.5f, {5, 10, 15, 0}},  {-3.0f, {0, 0, 0, 0}},  {1.0f, {10, 20, 30, 0}},
        // The key count itself still samples the last key; past it, the default.
        {2.0f, {10, 20, 30, 0}}, {2.01f, kDefault},
        // A time that is not finite samples the start.
        {kNaN, {0, 0, 0, 0}},    {kInfinity, {0, 0, 0, 0}}, {-kInfinity, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        expectNear(sampled(track, c.time), c.expected);
    }
    EXPECT_EQ(sampled(KeyTrack{}, 0.5f), kDefault);
}

TEST(KeyTrackSample, RateAndSharedKeys) {
    KeyTrack track = vectorTrack();
    track.keysPerSecond = 15.0f;  // half the frame rate: two frames per key
    expectNear(sampled(track, 1.0f), {5, 10, 15, 0});
    track.sharedKeys = std::make_shared<const std::vector<Key4>>(std::vector<Key4>{{100, 0, 0, 0}, {300, 0, 0, 0}});
    expectNear(sampled(track, 1.0f), {200, 0, 0, 0});
}

TEST(KeyTrackSample, QuaternionsTakeTheShorterArc) {
    const float half = std::sqrt(0.5f);
    KeyTrack track;
    track.kind = 1;
    track.keys = {{0, 0, 0, 1}, {0, half, 0, half}};  // identity, then 90 degrees about y
    const Key4 quarter{0, std::sin(0.3926991f), 0, std::cos(0.3926991f)};
    expectNear(sampled(track, 0.5f), quarter);
    // The same rotation written negated, and unnormalised keys: same result.
    track.keys = {{0, 0, 0, 2}, {0, -half, 0, -half}};
    expectNear(sampled(track, 0.5f), quarter);
    // A key without length counts as the identity.
    track.keys = {{0, 0, 0, 0}, {0, half, 0, half}};
    expectNear(sampled(track, 0.5f), quarter);
    // Nearly equal keys: linear weights, still normalised.
    track.keys = {{0, 0, 0, 1}, {0, 0.01f, 0, 1}};
    const Key4 near = sampled(track, 0.5f);
    EXPECT_NEAR(near[0] * near[0] + near[1] * near[1] + near[2] * near[2] + near[3] * near[3], 1.0f, 1e-6f);
    EXPECT_NEAR(near[1], 0.005f, 1e-4f);
}

using Matrix = std::array<float, 16>;

TEST(InvertMatrix, InvertsWithPartialPivoting) {
    // Column-major: a scale of 2, then a translation of (1, 2, 3).
    const Matrix transform{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    // A permutation has zeros on its diagonal: only pivoting inverts it.
    const Matrix permutation{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (const Matrix& m : {transform, permutation}) {
        Matrix inverse{};
        invertMatrix(inverse.data(), m.data());
        Matrix product{};
        qv::render::multiplyMatrix4(product.data(), inverse.data(), m.data());
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[std::size_t(i)], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
    }
    Matrix inPlace = transform;
    invertMatrix(inPlace.data(), inPlace.data());
    EXPECT_FLOAT_EQ(inPlace[0], 0.5f);
    EXPECT_FLOAT_EQ(inPlace[12], -0.5f);
}

TEST(InvertMatrix, SingularMatricesFail) {
    Matrix zeroRow{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    Matrix tiny{1e-11f, 0, 0, 0, 0, 1e-11f, 0, 0, 0, 0, 1e-11f, 0, 0, 0, 0, 1e-11f};
    Matrix withNaN{kNaN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const Matrix& m : {zeroRow, tiny, withNaN}) {
        Matrix out{};
        try {
            invertMatrix(out.data(), m.data());
            ADD_FAILURE() << "inverted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "singular joint matrix");
        }
    }
}

}  // namespace
}  // namespace m3

#include "render/records/camera_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "testing/gamedata/text_catalogs.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"
#include "testing/support/turkish_locale.h"

namespace qv::render {
namespace {

using testing::failureText;

struct ParseCase {
    const char* name;
    std::string text;
    const char* failure;  // nullptr: parses
};

// A record that differs from the initial values in every field, so a
// refused parse that touched anything shows.
CameraSettings oddSettings() {
    CameraSettings settings;
    settings.fov = 44.0f;
    settings.distance = 7.5f;
    settings.pitch = 12.0f;
    settings.sensitivity = 2.0f;
    settings.collision = false;
    return settings;
}

bool sameSettings(const CameraSettings& a, const CameraSettings& b) {
    return a.fov == b.fov && a.distance == b.distance && a.pitch == b.pitch && a.sensitivity == b.sensitivity &&
           a.collision == b.collision;
}

class CameraParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CameraParse, RefusesOrAcceptsWithoutHalfApplying) {
    const ParseCase& c = GetParam();
    testing::writeSeed("text_catalogs", std::string("camera-") + c.name, std::string(1, '\0') + c.text);
    CameraSettings settings = oddSettings();
    EXPECT_EQ(failureText([&] { settings.parse(c.text); }), c.failure ? c.failure : "(no failure)");
    if (c.failure != nullptr) {
        EXPECT_TRUE(sameSettings(settings, oddSettings()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CameraParse,
    ::testing::Values(ParseCase{"Empty", "", nullptr}, ParseCase{"FovAtItsTop", "fov 90", nullptr},
                      ParseCase{"FovPastItsTop", "fov 90.01", "Invalid camera settings"},
                      ParseCase{"DistanceAtItsFoot", "distance 1.5", nullptr},
                      ParseCase{"DistanceBelowItsFoot", "distance 1.4", "Invalid camera settings"},
                      ParseCase{"PitchAndSensitivityBounds", "pitch 5 pitch 75 sensitivity 0.25 sensitivity 4", nullptr},
                      ParseCase{"SensitivityBelow", "sensitivity 0.2", "Invalid camera settings"},
                      ParseCase{"CollisionHalf", "collision 0.5", "Invalid camera collision flag"},
                      ParseCase{"CollisionZeroAndOne", "collision 0 collision 1", nullptr},
                      ParseCase{"CapitalKey", "Fov 60", "Unknown camera setting: Fov"},
                      ParseCase{"UnknownKeyWithBadValue", "zoom x", "Invalid camera value"},
                      ParseCase{"TrailingKey", "fov 60\ndistance", "Invalid camera value"},
                      ParseCase{"NotANumber", "pitch abc", "Invalid camera value"},
                      ParseCase{"FloatOverflow", "fov 1e39", "Invalid camera value"},
                      ParseCase{"InfinityWord", "fov inf", "Invalid camera value"},
                      ParseCase{"LaterRangeFaultAfterGoodPairs", "fov 50 distance 12 pitch 80", "Invalid camera settings"},
                      ParseCase{"TooLarge", std::string(4097, ' '), "Camera settings too large"},
                      ParseCase{"LargestText", "fov 61" + std::string(4090, ' '), nullptr},
                      ParseCase{"AnyWhitespace", "\tfov\r\n 45\t\tcollision\n0", nullptr}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

TEST(CameraSettings, KeysLeftOutKeepTheirValuesAndTheLastPairWins) {
    CameraSettings settings;
    settings.parse("fov 60\nfov 70\ncollision 0");
    EXPECT_EQ(settings.fov, 70.0f);
    EXPECT_FALSE(settings.collision);
    EXPECT_EQ(settings.distance, 12.0f);
    EXPECT_EQ(settings.pitch, 30.0f);
    EXPECT_EQ(settings.sensitivity, 1.0f);
}

TEST(CameraSettings, TheCanonicalFormReadsBackUnderAnyLocale) {
    testing::TurkishLocale turkish;  // a decimal comma must not leak into the file or the parse
    const CameraSettings written = oddSettings();
    const std::string text = written.toText();
    EXPECT_EQ(text, "fov 44\ndistance 7.5\npitch 12\nsensitivity 2\ncollision 0\n");
    CameraSettings read;
    read.parse(text);
    EXPECT_TRUE(sameSettings(read, written));

    testing::CameraConfig project;  // the generator's "camera.cfg"
    project.fov = 52.5f;
    project.distance = 18.25f;
    project.collision = false;
    read.parse(testing::writeCameraConfig(project));
    EXPECT_EQ(read.fov, 52.5f);
    EXPECT_EQ(read.distance, 18.25f);
    EXPECT_FALSE(read.collision);
}

TEST(CameraSettings, TheWriterRefusesARecordOutOfRange) {
    CameraSettings settings;
    settings.pitch = 76.0f;
    EXPECT_EQ(failureText([&] { settings.toText(); }), "Invalid camera settings");
    settings.pitch = 30.0f;
    settings.fov = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(failureText([&] { settings.validate(); }), "Invalid camera settings");
}

}  // namespace
}  // namespace qv::render

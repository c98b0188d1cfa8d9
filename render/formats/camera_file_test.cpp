#include "render/formats/camera_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "testing/gamedata/characters.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::CameraSpec;

CameraSpec validCamera() {
    CameraSpec camera;
    camera.name = "select";
    camera.eyeKeys.keys = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    camera.upKeys.keysPerSecond = 12;
    camera.upKeys.keys = {{0, 1, 0, 0}};
    for (std::size_t i = 0; i < 48; ++i) camera.matrices[i] = float(i);
    camera.extraValues[23] = -1;
    camera.fog = 1;
    camera.fogValue = 0xabcdef;
    camera.viewportX = -20;
    return camera;
}

std::string failureOf(const CameraSpec& spec, M3Camera& camera) {
    try {
        readM3Camera(camera, qv::testing::toVector(qv::testing::writeCamera(spec)), "chr/select.m3camera");
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(read)";
}

TEST(M3CameraFile, ReadsEveryFieldInFileOrder) {
    const CameraSpec spec = validCamera();
    M3Camera camera;
    ASSERT_EQ(failureOf(spec, camera), "(read)");
    EXPECT_EQ(camera.name, "select");
    EXPECT_EQ(camera.eye[2], -10.0f);
    EXPECT_EQ(camera.up[1], 1.0f);
    EXPECT_EQ(camera.target[1], 0.0f);
    EXPECT_EQ(camera.orientation[3], 1.0f);
    EXPECT_EQ(camera.eyeKeys.keys, (std::vector<Key4>{{1, 2, 3, 0}, {4, 5, 6, 0}}));
    EXPECT_TRUE(camera.targetKeys.keys.empty());
    EXPECT_EQ(camera.upKeys.keysPerSecond, 12.0f);
    EXPECT_EQ(camera.secondBasis[2], -10.0f);
    EXPECT_EQ(camera.fieldOfView, 0.9f);
    EXPECT_EQ(camera.viewportX, -20);
    EXPECT_EQ(camera.viewportWidth, 1280u);
    EXPECT_EQ(camera.matrices[2][15], 47.0f);
    EXPECT_EQ(camera.extraValues[23], -1.0f);
    EXPECT_TRUE(camera.fog);
    EXPECT_EQ(camera.fogValue, 0xabcdefu);
    qv::testing::writeSeed("asset_camera", "valid", std::string(1, '\0') + qv::testing::writeCamera(spec));
}

struct CameraCase {
    const char* name;
    std::function<void(CameraSpec&)> edit;
    const char* outcome;
};

void PrintTo(const CameraCase& value, std::ostream* out) { *out << value.name; }

const CameraCase kCameraCases[] = {
    {"FieldOfViewJustBelowPi", [](CameraSpec& c) { c.fieldOfView = 3.14159f; }, "(read)"},
    {"FieldOfViewPi", [](CameraSpec& c) { c.fieldOfView = 3.1415927f; }, "Invalid M3Camera lens"},
    {"FarAtNear", [](CameraSpec& c) { c.farPlane = c.nearPlane; }, "Invalid M3Camera lens"},
    {"NoAspect", [](CameraSpec& c) { c.aspect = 0; }, "Invalid M3Camera lens"},
    {"LargestViewport", [](CameraSpec& c) { c.viewportWidth = c.viewportHeight = 65536; }, "(read)"},
    {"ViewportTooWide", [](CameraSpec& c) { c.viewportWidth = 65537; }, "Invalid M3Camera viewport"},
    {"ViewportFlat", [](CameraSpec& c) { c.viewportHeight = 0; }, "Invalid M3Camera viewport"},
    {"DepthsEqual", [](CameraSpec& c) { c.minDepth = c.maxDepth = 0.5f; }, "Invalid M3Camera viewport"},
    {"DepthAboveOne", [](CameraSpec& c) { c.maxDepth = 1.5f; }, "Invalid M3Camera viewport"},
    {"UpAlongTheView",
     [](CameraSpec& c) {
         c.eye = {0, 0, 0};
         c.target = {0, 0, 1};
         c.up = {0, 0, 1};
     },
     "Degenerate M3Camera basis"},
    {"EyeOnTarget", [](CameraSpec& c) { c.target = c.eye; }, "Degenerate M3Camera basis"},
    {"HugeUp", [](CameraSpec& c) { c.up = {0, 3e19f, 0}; }, "Degenerate M3Camera basis"},
    {"SecondBasisWithoutUp", [](CameraSpec& c) { c.secondBasis[7] = 0; }, "Degenerate M3Camera basis"},
    {"FogTwo", [](CameraSpec& c) { c.fog = 2; }, "Invalid M3Camera fog BOOL"},
    // The fog flag fails before the last value is read.
    {"FogTwoAtTheEnd",
     [](CameraSpec& c) {
         c.fog = 2;
         c.tail = "cut";
     },
     "Invalid M3Camera fog BOOL"},
    // Trailing bytes fail before the lens is looked at.
    {"TrailingByteBeforeLens",
     [](CameraSpec& c) {
         c.fieldOfView = 4;
         c.tail = "x";
     },
     "chr/select.m3camera: unexpected trailing bytes"},
    {"EyeTrackOfQuaternions", [](CameraSpec& c) { c.eyeKeys.kind = 1; }, "invalid animation key"},
    {"NonFiniteTarget", [](CameraSpec& c) { c.target[0] = std::numeric_limits<float>::infinity(); },
     "chr/select.m3camera: nonfinite float"},
};

class CameraCaseTest : public ::testing::TestWithParam<CameraCase> {};

// A refused file leaves the camera as it was.
TEST_P(CameraCaseTest, ReadsOrFailsWithItsText) {
    CameraSpec spec = validCamera();
    GetParam().edit(spec);
    M3Camera camera;
    camera.name = "before";
    const std::string outcome = failureOf(spec, camera);
    EXPECT_EQ(outcome, GetParam().outcome);
    if (outcome != "(read)") {
        EXPECT_EQ(camera.name, "before");
    }
    qv::testing::writeSeed("asset_camera", GetParam().name, std::string(1, '\0') + qv::testing::writeCamera(spec));
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraCaseTest, ::testing::ValuesIn(kCameraCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(M3CameraFile, TruncatedFileNamesItsOffset) {
    const std::string bytes = qv::testing::writeCamera(validCamera());
    M3Camera camera;
    try {
        readM3Camera(camera, qv::testing::toVector(bytes.substr(0, bytes.size() - 5)), "chr/select.m3camera");
        ADD_FAILURE() << "read";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "chr/select.m3camera: truncated at " + std::to_string(bytes.size() - 8));
    }
}

}  // namespace
}  // namespace m3

#include "render/actors/render_helpers.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "render/frame/frame_view.h"
#include "render/records/engine.h"
#include "render/records/gl_utils.h"
#include "render/records/gpu_records.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

TEST(RenderHelpers, PackedColoursClampAndRoundHalvesAway) {
    struct Case {
        float r, g, b;
        std::uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{1.2f, 0.5f, -1.0f, 0xFF8000u},  {0, 0, 0, 0},           {1, 1, 1, 0xFFFFFFu},
                          {0.5f / 255.0f, 0, 0, 0x010000u}, {nan, 1, nan, 0x00FF00u}, {0.2f, 0.4f, 0.6f, 0x336699u}};
    for (const Case& c : cases) EXPECT_EQ(packColour(c.r, c.g, c.b), c.packed) << c.r << " " << c.g << " " << c.b;
}

TEST(RenderHelpers, PercentilesIndexTheSortedList) {
    const std::vector<double> times = {1, 2, 3, 4};
    EXPECT_EQ(percentile(times, 0.5), 2.0);
    EXPECT_EQ(percentile(times, 1.0), 4.0);
    EXPECT_EQ(percentile(times, 0.0), 1.0);
    EXPECT_EQ(percentile(times, 0.99), 3.0);
    EXPECT_EQ(percentile(times, 7.0), 4.0);  // limited to the last
    EXPECT_EQ(percentile({}, 0.5), 0.0);     // no element to read
    EXPECT_EQ(percentile({5}, 0.9), 5.0);
}

TEST(RenderHelpers, AClipMustExistAndPlay) {
    m3::Character character;
    std::vector<m3::Clip> clips(3);
    clips[0] = {0.0f, 30.0f, 30.0f, "walk", {}};
    clips[1] = {10.0f, 10.0f, 30.0f, "still", {}};
    clips[2] = {0.0f, 30.0f, 0.0f, "frozen", {}};
    for (const m3::Clip& clip : clips) character.clips.add(clip);
    EXPECT_TRUE(clipUsable(character, 0));
    EXPECT_FALSE(clipUsable(character, 1));  // ends where it starts
    EXPECT_FALSE(clipUsable(character, 2));  // no key rate
    EXPECT_FALSE(clipUsable(character, -1));
    EXPECT_FALSE(clipUsable(character, 3));
}

// Cameras that look down +z: clip x = x, clip y = y - 1.05 (the focus height
// at the centre), w = z; the second stands 2 units back (w = z + 2), so a
// zoom changes how much of the view the model takes.
constexpr Matrix4 kDepthCamera = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -1.05f, 0, 0};
constexpr Matrix4 kBackCamera = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -1.05f, 0, 2};

TEST(RenderHelpers, PortraitsFitWhenEveryCornerIsInFrontAndInside) {
    struct Case {
        const char* name;
        const Matrix4& camera;
        std::array<float, 3> min, max, focus;
        float zoom;
        bool fits;
    };
    const Case cases[] = {
        {"Inside", kDepthCamera, {-0.1f, -0.1f, 0.5f}, {0.1f, 0.1f, 1.0f}, {0, 0, 0}, 1.0f, true},
        {"CornerAtTheNearW", kDepthCamera, {-0.01f, -0.01f, 0.1f}, {0.01f, 0.01f, 1.0f}, {0, 0, 0}, 1.0f, false},
        {"CornerJustPastTheNearW", kDepthCamera, {-0.01f, -0.01f, 0.1001f}, {0.01f, 0.01f, 1.0f}, {0, 0, 0}, 1.0f,
         true},
        {"TooWide", kDepthCamera, {-0.5f, -0.1f, 0.5f}, {0.1f, 0.1f, 1.0f}, {0, 0, 0}, 1.0f, false},
        {"TooTall", kDepthCamera, {-0.1f, -0.1f, 0.5f}, {0.1f, 0.5f, 1.0f}, {0, 0, 0}, 1.0f, false},
        {"FocusMovesTheBoxIn", kDepthCamera, {0.9f, -0.1f, 0.5f}, {1.1f, 0.1f, 1.0f}, {1.0f, 0, 0}, 1.0f, true},
        {"SmallZoomFits", kBackCamera, {-0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, 1.0f}, {0, 0, 0}, 1.0f, true},
        {"LargeZoomPushesAnEdgeOut", kBackCamera, {-0.1f, -0.1f, 0.0f}, {0.1f, 0.1f, 1.0f}, {0, 0, 0}, 20.0f, false},
    };
    for (const Case& c : cases) {
        const std::optional<bool> fits = portraitFits(c.camera, c.min, c.max, c.focus, c.zoom);
        ASSERT_TRUE(fits.has_value()) << c.name;
        EXPECT_EQ(*fits, c.fits) << c.name;
    }
}

m3::SkinVertex skinVertex(float x, std::vector<std::int32_t> joints, std::vector<float> weights) {
    m3::SkinVertex vertex;
    vertex.position[0] = x;
    vertex.normal[1] = 1.0f;
    vertex.joints = std::move(joints);
    vertex.weights = std::move(weights);
    return vertex;
}

TEST(RenderHelpers, PartsFlattenIntoDistinctVertexUvPairs) {
    m3::Part part;
    part.vertices = {skinVertex(0, {4, 5}, {0.25f, 0.75f}), skinVertex(1, {1, 2, 3}, {0.5f, 0.0f, 0.5f}),
                     skinVertex(2, {}, {}), skinVertex(3, {7}, {1.0f})};
    part.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}};
    part.indices = {0, 1, 2, 0, 2, 3, 0, 1, 2};
    part.uvIndices = {0, 1, 2, 0, 2, 4, 3, 1, 2};  // vertex 0 comes again with another uv

    std::vector<BodyBatchVertex> vertices(2);  // earlier parts' vertices
    std::vector<std::uint32_t> indices;
    flattenPartForBatch(part, vertices, indices, 9);
    ASSERT_EQ(vertices.size(), 7u);
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{2, 3, 4, 2, 4, 5, 6, 3, 4}));
    const BodyBatchVertex& second = vertices[3];
    EXPECT_EQ(second.position[0], 1.0f);
    EXPECT_EQ(second.uv[0], 1.0f);
    EXPECT_EQ(second.joints[0], 1.0f);  // the zero weight of joint 2 is dropped
    EXPECT_EQ(second.joints[1], 3.0f);
    EXPECT_EQ(second.weights[1], 0.5f);
    EXPECT_EQ(second.weights[2], 0.0f);
    EXPECT_EQ(second.tag, 2.0f);
    EXPECT_EQ(vertices[5].uv[0], 0.5f);
    EXPECT_EQ(vertices[6].uv[1], 1.0f);
    EXPECT_EQ(vertices[6].weights[0], 0.25f);

    part.uvIndices.pop_back();
    std::vector<BodyBatchVertex> more;
    std::vector<std::uint32_t> moreIndices;
    EXPECT_THROW(flattenPartForBatch(part, more, moreIndices, 0), std::out_of_range);
}

TEST(RenderHelpers, AVertexWithMoreInfluencesThanTheBatchKeepsTheLargestEight) {
    std::vector<std::int32_t> joints;
    std::vector<float> weights;
    for (int i = 0; i < 256; ++i) {
        joints.push_back(i);
        weights.push_back(i % 10 == 3 ? 10.0f + float(i) : 0.001f);  // 26 large ones, the last eight largest
    }
    m3::Part part;
    part.vertices = {skinVertex(0, joints, weights)};
    part.uvs = {{0, 0}};
    part.indices = {0, 0, 0};
    part.uvIndices = {0, 0, 0};
    std::vector<BodyBatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    flattenPartForBatch(part, vertices, indices, 0);
    ASSERT_EQ(vertices.size(), 1u);
    float sum = 0.0f;
    float expectedSum = 0.0f;
    for (int k = 0; k < 8; ++k) expectedSum += 10.0f + float(183 + 10 * k);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(vertices[0].joints[k], float(183 + 10 * k)) << k;  // in their order
        EXPECT_FLOAT_EQ(vertices[0].weights[k], (10.0f + float(183 + 10 * k)) / expectedSum);
        sum += vertices[0].weights[k];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

// An engine started on a headless context, drawing into a 32 x 32 target.
struct EngineGl : ::testing::Test {
    testing::HeadlessGl gl{32, 32};
    int window = 0;
    NativeAppGlue app;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<testing::OffscreenTarget> target;

    EngineGl() {
        app.window = &window;
        engine = std::make_unique<Engine>(&app);
        app.engine = engine.get();
        engine->init();
        engine->viewport[0] = engine->viewport[1] = 32;
        target = std::make_unique<testing::OffscreenTarget>(32, 32);
        glViewport(0, 0, 32, 32);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        frameView() = FrameView{};
    }
    ~EngineGl() override {
        target.reset();
        engine->stopSurface();
    }

    static GLuint plainTexture(std::array<std::uint8_t, 4> rgba) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return name;
    }

    // (x, y) from the top-left, as the screen quad counts.
    std::array<std::uint8_t, 4> pixel(int x, int y) const {
        const std::string pixels = target->readPixels();
        const std::size_t at = (std::size_t(31 - y) * 32 + std::size_t(x)) * 4;
        return {std::uint8_t(pixels[at]), std::uint8_t(pixels[at + 1]), std::uint8_t(pixels[at + 2]),
                std::uint8_t(pixels[at + 3])};
    }
};

m3::DecalVertex decalCorner(float x, float y) {
    m3::DecalVertex vertex;
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.normal[1] = 1.0f;
    return vertex;
}

TEST_F(EngineGl, ADecalMeshDrawsItsTrianglesTintedAndLit) {
    const GLuint red = plainTexture({255, 0, 0, 255});
    // The left half of the screen.
    const std::vector<m3::DecalVertex> left = {decalCorner(-1, -1), decalCorner(0, -1), decalCorner(0, 1),
                                               decalCorner(-1, -1), decalCorner(0, 1), decalCorner(-1, 1)};
    drawDecalMesh(*engine, left, red, kIdentity4, {1, 1, 1, 1}, false);
    EXPECT_EQ(pixel(8, 16), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(24, 16), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));

    // Lit, the frame's light scale darkens the tint; the model matrix moves it right.
    frameView().lightScale = 0.5f;
    Matrix4 right = kIdentity4;
    right[12] = 1.0f;
    drawDecalMesh(*engine, left, red, right, {1, 1, 1, 1}, true);
    const std::array<std::uint8_t, 4> dim = pixel(24, 16);
    EXPECT_NEAR(dim[0], 128, 1);
    EXPECT_EQ(dim[1], 0);

    // An empty list binds nothing.
    glUseProgram(0);
    glBindVertexArray(0);
    drawDecalMesh(*engine, {}, red, kIdentity4, {1, 1, 1, 1}, true);
    GLint program = -1, vertexArray = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vertexArray, 0);
    glDeleteTextures(1, &red);
}

TEST_F(EngineGl, ScreenQuadsSpanTheOverlayUnits) {
    engine->overlayTexture = plainTexture({0, 255, 0, 255});
    EXPECT_EQ(overlayHeight(*engine), 1024.0f);
    drawScreenQuad(*engine, 0, 0, 1024, 512, 0, 0, 1, 1, {1, 1, 1, 1});  // x from -1 to 1, the top half
    EXPECT_EQ(pixel(0, 0)[1], 255);
    EXPECT_EQ(pixel(31, 15)[1], 255);
    EXPECT_EQ(pixel(0, 16)[1], 0);
    EXPECT_EQ(pixel(31, 31)[1], 0);

    drawScreenQuad(*engine, 512, 512, 512, 512, 0, 0, 1, 1, {0, 0, 1, 1});  // the bottom right, tinted out
    EXPECT_EQ(pixel(24, 24), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(8, 24)[1], 0);

    engine->viewport[0] = 1920;
    engine->viewport[1] = 1080;
    EXPECT_EQ(overlayHeight(*engine), 576.0f);
}

TEST_F(EngineGl, AnAtlasRegionRefreshesFromItsTexelsOrClears) {
    AtlasPageTexture page;
    page.ensure(8, 8);
    std::vector<std::uint32_t> white(64, 0xFFFFFFFFu);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    std::vector<std::uint32_t> texels(16);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | std::uint32_t(i * 10);  // red = 10 i
    const AtlasPageView view{&texels, 4, page.texture, 2, 3};

    refreshAtlasRegion(view, {1, 1, 2, 2}, true);  // texels 5, 6, 9, 10 land at (3..4, 4..5)
    refreshAtlasRegion(view, {3, 3, 2, 1}, false);  // cleared at (5..6, 6)
    testing::OffscreenTarget readBack(8, 8);
    testing::drawTextureToTarget(page.texture);
    const std::string pixels = readBack.readPixels();
    const auto red = [&](int x, int y) { return std::uint8_t(pixels[(std::size_t(y) * 8 + std::size_t(x)) * 4]); };
    const auto alpha = [&](int x, int y) { return std::uint8_t(pixels[(std::size_t(y) * 8 + std::size_t(x)) * 4 + 3]); };
    EXPECT_EQ(red(3, 4), 50);
    EXPECT_EQ(red(4, 4), 60);
    EXPECT_EQ(red(3, 5), 90);
    EXPECT_EQ(red(4, 5), 100);
    EXPECT_EQ(red(2, 4), 255);  // outside the region
    EXPECT_EQ(alpha(5, 6), 0);
    EXPECT_EQ(alpha(6, 6), 0);
    EXPECT_EQ(alpha(7, 6), 255);
    deleteTexture(page.texture);
}

}  // namespace
}  // namespace qv::render

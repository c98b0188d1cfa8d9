// Texture uploads on Mesa's llvmpipe, on one surfaceless GLES 3 context:
//   - TextureImage::upload of a 2048 x 2048 RGBA image (banded transfer,
//     mipmaps, filters, anisotropy) against one glTexImage2D of the whole
//     image plus glGenerateMipmap (goal: at most 1.2x);
//   - the compressed path for the same image carrying its DXT1 DDS source
//     with the full chain, against the RGBA path (goal: at most 0.5x).
// Every variant deletes its texture and finishes the context inside the
// timed loop, so that each pays for the same GL work.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/records/ratio_reporter.h"
#include "render/records/texture_image.h"
#include "testing/gamedata/dds_writer.h"
#include "testing/gl/headless_gl.h"

namespace {

constexpr int kSide = 2048;

qv::render::TextureImage image() {
    qv::render::TextureImage picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.pixels.resize(static_cast<std::size_t>(kSide) * kSide * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<std::uint8_t>(i * 31 >> 3);
    return picture;
}

qv::testing::HeadlessGl& context() {
    static qv::testing::HeadlessGl gl;
    return gl;
}

void finishAndDelete(GLuint texture) {
    glDeleteTextures(1, &texture);
    glFinish();
}

void PlainTexImageWithMipmaps(benchmark::State& state) {
    context();
    const qv::render::TextureImage picture = image();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        finishAndDelete(texture);
    }
}

void TextureImageUploadRgba(benchmark::State& state) {
    context();
    const qv::render::TextureImage picture = image();
    for (auto _ : state) finishAndDelete(picture.upload());
}

void TextureImageUploadDxt1(benchmark::State& state) {
    context();
    qv::render::TextureImage picture = image();
    qv::testing::DdsSpec spec;
    spec.width = kSide;
    spec.height = kSide;
    picture.source = std::make_shared<const std::vector<std::uint8_t>>(qv::testing::writeDds(spec));
    for (auto _ : state) finishAndDelete(picture.upload());
}

BENCHMARK(PlainTexImageWithMipmaps)->Unit(benchmark::kMillisecond);
BENCHMARK(TextureImageUploadRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(TextureImageUploadDxt1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return qv::bench::runWithRatios(argc, argv, {{"RGBA upload / plain glTexImage2D + mipmaps", "TextureImageUploadRgba", "PlainTexImageWithMipmaps", 1.2},
                                           {"DXT1 upload / RGBA upload", "TextureImageUploadDxt1", "TextureImageUploadRgba", 0.5}});
}

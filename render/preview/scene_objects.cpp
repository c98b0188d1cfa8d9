#include "render/preview/scene_objects.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "render/logprint/log_print.h"

namespace qv::render {
namespace {

constexpr std::int32_t kSelectionSlots = 16;
constexpr const char* kSceneTag = "RiveDARozeviz";

void clearTo(std::uint32_t argb, std::int32_t width, std::int32_t height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

IntroScene::IntroScene(Reader assetReader) : reader(std::move(assetReader)) {}

void IntroScene::draw(std::int32_t a, std::int32_t b, float seconds) {
    if (a <= 0 || b <= 0) throw std::runtime_error("intro viewport is empty");
    clearTo(kIntroSceneColour, a, b);
    lastSeconds = seconds;
    ++draws;
}

void IntroScene::release(std::int32_t /*value*/) { usable = false; }

SelectionScene::SelectionScene(std::function<bool(const std::string&, std::string&)> assetReader, std::string name)
    : reader(std::move(assetReader)), context(eglGetCurrentContext()), text(std::move(name)) {}

void SelectionScene::start(const std::vector<std::int32_t>& ints) {
    if (ints.empty() || ints[0] < 0 || ints[0] >= kSelectionSlots) throw std::runtime_error("Own selection slot invalid");
    slot = ints[0];
    cameraStarted = true;
    cameraFinished = true;
    started = false;
    position = 0;
    end = 0;
    ready = true;
}

void SelectionScene::draw(std::int32_t a, std::int32_t b) {
    if (a <= 0 || b <= 0) throw std::runtime_error("selection viewport is empty");
    clearTo(kSelectionSceneColour, a, b);
}

std::shared_ptr<const PreparedSelection> selectionScenePrepare(const std::string& text,
                                                               const std::vector<std::int32_t>& request,
                                                               const std::shared_ptr<const void>& previous,
                                                               const std::function<bool()>& cancelled) {
    const auto start = std::chrono::steady_clock::now();
    auto reused = std::static_pointer_cast<const PreparedSelection>(previous);
    const bool reusable = reused && reused->text == text && reused->request == request;
    if (cancelled && cancelled()) return nullptr;
    std::shared_ptr<const PreparedSelection> prepared =
        reusable ? std::move(reused) : std::make_shared<const PreparedSelection>(PreparedSelection{text, request, 0});
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    pcshell::logPrint(4, kSceneTag, "SELECTION_CPU_READY ms=%.2f avatars=%zu sceneReused=%d", ms, prepared->avatars,
                      reusable ? 1 : 0);
    return prepared;
}

void SelectionScene::releaseModels(bool withGl) {
    if (withGl) {
        for (const Model& model : models) {
            for (const Part& part : model.parts) {
                if (part.texture != 0) glDeleteTextures(1, &part.texture);
            }
        }
    }
    models.clear();
}

}  // namespace qv::render

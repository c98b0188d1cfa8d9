// The per-frame window routine and its steps.
//
// The main loop calls `frame` once per turn (the page bench and the drawing
// benchmark call it too). In order: the gates (running, not nested, a window
// with an area), the resize step, the game UI's frame, the input and state
// steps, the surface host's layout, then, only when something needs drawing:
// the 3D layer (the world, or the intro and character scenes), the scene
// copies that want the 3D layer alone, the UI replayed into the compositor
// and drawn over the 3D layer, the copies that want the finished frame, the
// flush, the captures and the present. Every exit of a frame undoes the frame
// watch and the reentrancy mark.
#include <GLES3/gl3.h>
#include <cairo.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/world/input_natives.h"
#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/crash/crash_watch.h"
#include "platform/pc/tasks/task_queue.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/perf_log.h"
#include "shell/pcshell/surface_host.h"
#include "shell/pcshell/ui_compositor.h"
#include "ui/gameui/game_ui.h"
#include "ui/login/login_ui.h"
#include "ui/login/notices.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/cairo/glyph_atlas.h"
#include "ui/toolkit/cairo/replayer.h"

namespace pcshell {
namespace {

constexpr std::int32_t kWorldStage = 11;
constexpr std::int32_t kOutsideStage = 1;
constexpr std::int32_t kPostWarmFrames = 120;
constexpr std::int32_t kWarmCaptures = 12;
constexpr double kWalkLimitMs = 15000.0;
constexpr std::int32_t kCliptraceValues = 16;

// Guards against a frame drawn from inside a frame (a message handled while
// one is drawn asks for another).
bool gInsideFrame = false;

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The crash record's frame watch and the reentrancy mark, undone on every exit.
class FrameScope {
public:
    explicit FrameScope(std::int32_t stage) {
        pc::crash_watch::FrameWatch& watch = pc::crash_watch::frameWatch();
        watch.stage.store(stage);
        if (watch.framesInProgress.fetch_add(1) == 0) watch.frameStart.store(steadyMs());
    }
    ~FrameScope() {
        pc::crash_watch::FrameWatch& watch = pc::crash_watch::frameWatch();
        watch.framesInProgress.fetch_sub(1);
        watch.framesDone.fetch_add(1);
        if (marked_) gInsideFrame = false;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

    // False when a frame is already being drawn.
    bool enter() {
        if (gInsideFrame) return false;
        gInsideFrame = marked_ = true;
        return true;
    }

private:
    bool marked_ = false;
};

// "MOBILEQV_HITCH" as a decimal number of milliseconds, read once; 0 when absent.
double hitchThreshold() {
    static const double threshold = [] {
        const char* text = std::getenv("MOBILEQV_HITCH");
        return text != nullptr ? std::strtod(text, nullptr) : 0.0;
    }();
    return threshold;
}

bool warmCapturesWanted() {
    static const bool wanted = std::getenv("MOBILEQV_CAPTURE_WARM") != nullptr;
    return wanted;
}

// The automation names clip traces; only these characters may reach a file name.
bool safeEvidenceName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

}  // namespace

bool PcShell::frame() {
    if (!running_ || quitRequested_.load()) return false;
    FrameScope scope(worldState_ == 1 ? kWorldStage : kOutsideStage);
    if (!scope.enter()) {
        redrawRequested = true;
        return false;
    }
    resizeStep();
    const std::int32_t stage = worldState_ == 1 ? kWorldStage : loginUi_ ? loginUi_->stage() : -1;
    if (stage != lastCrashStage_) {
        lastCrashStage_ = stage;
        pc::crash_watch::setStage(stage);
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    glSurface_.size(width, height);
    if (width <= 0 || height <= 0) return false;

    const double t0 = pc::nowMs();
    const bool inWorld = worldState_ == 1 && gameUi_ != nullptr;
    if (inWorld) {
        try {
            gameUi_->frame();
        } catch (const std::exception& error) {
            pc::debugLog(std::string("GameUi.frame: ") + error.what());
        }
    }
    if (!running_ || quitRequested_.load()) return false;
    inputStep();
    cliptraceStep();
    stateStep();
    if (messageNotice_) {
        messageNotice_->setProgress(probeProgress_.load());
        messageNotice_->layoutForViewport(viewport_);
    }

    SurfaceHost* host = worldState_ == 1 ? gameHost_.get() : loginHost_.get();
    if (inWorld && loadingCoverVisible()) {
        const bool hadBit = (viewFlags & 1) != 0;
        viewFlags &= ~1;
        if (hadBit && nativeWorld_) qv::native::setViewFlags(nativeWorld_.get(), viewFlags);
    }
    const bool layoutChanged = host != nullptr && host->layout();
    if (inWorld && host != nullptr) warmUpCounters(*host);
    const double tUi = pc::nowMs();

    const bool sceneHeld = sceneHosts_.slots[0].introView != nullptr || sceneHosts_.slots[0].throneView != nullptr ||
                           sceneHosts_.slots[1].introView != nullptr || sceneHosts_.slots[1].throneView != nullptr;
    const bool needed = layoutChanged || redrawRequested || (inWorld && nativeWorld_) || (!inWorld && sceneHeld) ||
                        forcedFrames_ != 0 || !screenshotQueue.empty() || continuous_;
    if (!needed) return false;

    redrawRequested = false;
    clearFrame(width, height);
    const double tScene0 = pc::nowMs();
    if (worldState_ == 1) {
        if (walkView_) {
            const bool walkOver = !walkState_ || walkState_->mode != 1 || pc::nowMs() - walkStart_ > kWalkLimitMs;
            if (walkOver) endSelectionWalk();
        }
        if (nativeWorld_) lastWorldFrameDrawn_ = qv::native::worldFrame(nativeWorld_.get()) != 0;
        if (walkView_) {
            clearFrame(width, height);
            drawSceneHosts(width, height);
        } else if (!lastWorldFrameDrawn_) {
            clearFrame(width, height);
        }
    } else {
        drawSceneHosts(width, height);
    }
    sceneMs_ = pc::nowMs() - tScene0;

    // The compositor binds every GL state it uses itself (the stand-in for
    // telling the GPU context that the 3D layer changed them).
    importEngineImages();
    if (!compositor_) compositor_ = std::make_unique<UiCompositor>();
    if (!compositor_->ensure(width, height)) {
        pc::debugLog("Skia ekran yüzeyi sarılamadı");
        return false;
    }
    if (!pendingCopies_.empty()) finishCopies(false, width, height);
    if (host != nullptr) replayUi(*host, width, height);
    if (!pendingCopies_.empty()) finishCopies(true, width, height);

    const double tFlush0 = pc::nowMs();
    UiCompositor::flush(continuous_ || forcedFrames_ > 0);
    const double tFlush1 = pc::nowMs();

    captureStep(width, height);

    const std::int32_t interval = worldState_ == 1 ? (worldFpsLimit() >= 1 ? 1 : 0) : 1;
    if (interval != swapInterval_) {
        glSurface_.setSwapInterval(interval);
        swapInterval_ = interval;
        pc::debugLog("swap aralığı: " + std::to_string(interval));
    }
    if (!running_ || quitRequested_.load()) return false;
    glSurface_.swapBuffers();
    if (forcedFrames_ > 0 && host != nullptr && !host->placements.empty()) {
        --forcedFrames_;
        redrawRequested = forcedFrames_ > 0;
    }

    const double tEnd = pc::nowMs();
    perfLog(PerfSample{t0, tUi, tScene0, tFlush0, tFlush1, tEnd, sceneMs_, worldState_ == 1,
                       host != nullptr ? host->placements.size() : 0,
                       host != nullptr ? host->recordedThisLayout : 0, replayedItems_});
    frameMs_ = tFlush1 - t0;
    uiMs_ = tUi - t0;
    ++framesPresented_;
    const double interval2 = previousFrameStart_ > 0 ? t0 - previousFrameStart_ : 0;
    previousFrameStart_ = t0;
    if (host != nullptr) hitchLog(interval2, *host);
    return true;
}

void PcShell::resizeStep() {
    const std::int32_t width = pendingResizeWidth_;
    const std::int32_t height = pendingResizeHeight_;
    pendingResizeWidth_ = pendingResizeHeight_ = 0;
    if (width <= 0 || height <= 0 || !loginUi_) return;
    viewport_.width = width;
    viewport_.height = height;
    if (worldState_ == 1 && gameUi_) pc::debugLog("HUD resize: " + std::to_string(width) + "x" + std::to_string(height));
    redrawRequested = true;
}

void PcShell::inputStep() {
    // The own-vitals offset reaches the engine every frame in the world.
    if (worldState_ == 1) applyOwnVitalsOffset();
}

void PcShell::stateStep() { liftStartCover(); }

void PcShell::cliptraceStep() {
    if (cliptraceDeadline_ <= 0 || !nativeWorld_) return;
    float values[kCliptraceValues] = {};
    const double now = pc::nowMs();
    if (qv::native::playerState(nativeWorld_.get(), values, kCliptraceValues) == kCliptraceValues) {
        char sample[240];
        std::snprintf(sample, sizeof sample,
                      "%s{\"ms\":%.0f,\"clip\":%d,\"frame\":%.1f,\"sitPhase\":%d,\"posture\":%d,\"wings\":%d,"
                      "\"x\":%.3f,\"z\":%.3f,\"loco\":%d}",
                      cliptraceSampleCount_ > 0 ? "," : "", now - cliptraceStart_, static_cast<int>(values[13]),
                      static_cast<double>(values[14]), static_cast<int>(values[10]), static_cast<int>(values[11]),
                      static_cast<int>(values[15]), static_cast<double>(values[3]), static_cast<double>(values[4]),
                      static_cast<int>(values[8]));
        cliptraceSamples_ += sample;
        ++cliptraceSampleCount_;
    }
    if (now < cliptraceDeadline_) return;
    cliptraceDeadline_ = 0;
    if (!safeEvidenceName(cliptraceFile_)) {
        pc::debugLog("cliptrace adı geçersiz");
        return;
    }
    const std::string folder = options_.root + "/pc/evidence";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/" + cliptraceFile_ + ".json";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::string text = "[" + cliptraceSamples_ + "]\n";
    const bool written =
        file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fclose(file) == 0;
    if (!written && file != nullptr) std::fclose(file);
    if (!written) {
        pc::debugLog("cliptrace yazılamadı: " + path);
        return;
    }
    pc::debugLog("cliptrace " + cliptraceFile_ + ": " + std::to_string(cliptraceSampleCount_) + " örnek");
}

bool PcShell::isLoadingScreen(const qv::ui::Surface* surface) const {
    return surface != nullptr && gameUi_ && surface == gameUi_->loadingCover;
}

bool PcShell::loadingCoverVisible() const {
    return gameUi_ && gameUi_->loadingCover != nullptr && gameUi_->loadingCover->visible;
}

void PcShell::warmUpCounters(const SurfaceHost& host) {
    if (gameUi_->warmupIndex >= 0) {
        ++startupWarmFrames;
        postWarmArmed_ = true;
        postWarmFramesLeft_ = kPostWarmFrames;
        for (const SurfaceHost::Placement& placement : host.placements) {
            if (placement.opacity > 0 && !isLoadingScreen(placement.surface) && !placement.surface->hudFlag) {
                ++visibleWarmMenus;
            }
        }
        return;
    }
    if (!postWarmArmed_ || postWarmFramesLeft_ <= 0) return;
    --postWarmFramesLeft_;
    ++postWarmFrames;
    for (const SurfaceHost::Placement& placement : host.placements) {
        if (placement.opacity > 0 && placement.surface == gameUi_->menusPage && placement.surface->visible &&
            placement.x + placement.width > 0 && placement.x < viewport_.width) {
            ++postWarmMenuFrames;
            break;
        }
    }
}

bool PcShell::holdsEngineImages() const {
    if (sceneImages_.scene.image || sceneImages_.previewB.image || sceneImages_.look.image) return true;
    for (const SceneImageHolder& slot : sceneImages_.previewSlots) {
        if (slot.image) return true;
    }
    return false;
}

void PcShell::replayUi(const SurfaceHost& host, std::int32_t width, std::int32_t height) {
    const auto started = std::chrono::steady_clock::now();
    replayedItems_ = 0;
    const bool raster = strategy_ == "raster" && !holdsEngineImages();
    qv::render::DrawListReplayer* replayer = raster ? rasterReplayer_.get() : gpuReplayer_.get();
    cairo_t* window = compositor_->beginUi();
    if (window == nullptr) return;
    cairo_surface_t* layer = raster ? compositor_->rasterLayer() : nullptr;
    cairo_t* target = layer != nullptr ? cairo_create(layer) : window;
    for (const SurfaceHost::Placement& placement : host.placements) {
        if (walkView_ && !isLoadingScreen(placement.surface)) continue;
        if (replayer == nullptr || !placement.drawList || placement.drawList->empty() || placement.opacity <= 0) {
            continue;
        }
        // A draw list is in the surface's own coordinates: placed at x, y, and
        // painted as a group with its opacity.
        cairo_save(target);
        cairo_translate(target, placement.x, placement.y);
        const bool faded = placement.opacity < 1.0f;
        if (faded) {
            cairo_rectangle(target, 0, 0, placement.width, placement.height);
            cairo_clip(target);
            cairo_push_group(target);
        }
        try {
            replayer->replay(target, placement.drawList->data(), placement.drawList->size(), !raster);
        } catch (const std::exception& error) {
            pc::debugLog(std::string("çizim listesi oynatılamadı: ") + error.what());
        }
        if (faded) {
            cairo_pop_group_to_source(target);
            cairo_paint_with_alpha(target, placement.opacity);
        }
        cairo_restore(target);
        ++replayedItems_;
    }
    if (layer != nullptr) {
        cairo_destroy(target);
        cairo_surface_flush(layer);
        cairo_set_source_surface(window, layer, 0, 0);
        cairo_paint(window);
    }
    cairo_destroy(window);
    compositor_->composite();
    replayMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    (void)width;
    (void)height;
}

void PcShell::captureStep(std::int32_t width, std::int32_t height) {
    if (warmCapturesWanted() && worldState_ == 1 && gameUi_) {
        const char* label = nullptr;
        if (gameUi_->warmupIndex >= 0) {
            warmCaptureRemaining_ = kWarmCaptures;
            label = "warm";
        } else if (warmCaptureRemaining_ > 0 && !loadingCoverVisible()) {
            --warmCaptureRemaining_;
            label = "after";
        }
        if (label != nullptr) {
            char name[64];
            std::snprintf(name, sizeof name, "/pc/evidence/warmcap/%03d-%s.png", warmCaptureSequence_++, label);
            screenshotQueue.push_back(options_.root + name);
        }
    }
    if (screenshotQueue.empty()) return;
    const std::vector<std::uint8_t> pixels = readWindowPixels(width, height);
    for (const std::string& path : screenshotQueue) {
        if (pixels.empty()) {
            pc::debugLog("ekran görüntüsü okunamadı");
            continue;
        }
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (writePngFile(path, pixels, width, height)) {
            pc::debugLog("ekran görüntüsü: " + path);
        } else {
            pc::debugLog("ekran görüntüsü yazılamadı: " + path);
        }
    }
    screenshotQueue.clear();
}

void PcShell::hitchLog(double interval, const SurfaceHost& host) {
    const double threshold = hitchThreshold();
    if (threshold <= 0) return;
    const bool cover = worldState_ == 1 && loadingCoverVisible();
    if (cover != lastLoadingCover_) {
        lastLoadingCover_ = cover;
        pc::debugLog(std::string("hitch yükleme ekranı ") + (cover ? "AÇIK" : "kapalı") + " aralık=" +
                     std::to_string(static_cast<std::int64_t>(interval)) + " ms");
    }
    if (frameMs_ < threshold && interval < 2 * threshold) return;
    double textMs = 0;
    unsigned long long masks = 0;
    unsigned long long pages = 0;
    if (platform_) {
        qv::render::DrawListReplayer& replayer = platform_->replayer();
        textMs = replayer.stats().textMs;
        qv::render::GlyphAtlas& atlas = replayer.glyphAtlas();
        std::lock_guard<std::mutex> hold(atlas.mutex());
        masks = atlas.rasterizations();
        pages = atlas.pageCount();
    }
    char line[320];
    std::snprintf(line, sizeof line,
                  "hitch [%s] aralık=%.1f kare=%.1f ui=%.1f sahne=%.1f oynat=%.1f kayıt=%.1f yüzey=%d oynatılan=%d "
                  "metinMs=%.1f maske=%llu sayfa=%llu",
                  phaseLabel_.c_str(), interval, frameMs_, uiMs_, sceneMs_, replayMs_, host.recordMsThisLayout,
                  static_cast<int>(host.placements.size()), replayedItems_, textMs, masks, pages);
    pc::debugLog(line);
}

std::int32_t PcShell::worldFpsLimit() const { return worldFpsLimit_; }

void clearFrame(std::int32_t width, std::int32_t height) {
    for (GLuint unit = 0; unit < 16; ++unit) glBindSampler(unit, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glUseProgram(0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace pcshell

// The engine's lifecycle on the phone platform's contract.
//
//   createWorld (bridge) -> Engine::Engine, load thread, commands 10 11 1 6
//   worldFrame  (bridge) -> first frame after the load: ready, init, "WORLD_INIT"
//                           later frames: drawBlankFrame / backgroundTick
//   onAppCommand         -> 1/11 init, 2/14 stopSurface, 6/7 focus, 13 pause
//   destroyWorld (bridge) -> 13, 7, stop request, join load, stopSurface,
//                           "ACTIVITY_DESTROYED", Engine::~Engine
//
// GL runs only on the thread whose EGL context is current (the shell's main
// thread); init and stopSurface run there. The zone worker is the one engine
// thread the engine joins; preview, portrait, equipment and cape tasks are
// stopped by their cancel bytes and abandoned promises, never waited for.
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include "render/logprint/log_print.h"
#include "render/records/actor_texture_pool.h"
#include "render/records/dds.h"
#include "render/records/draw_state.h"
#include "render/records/engine.h"
#include "render/records/gl_utils.h"
#include "render/records/sky.h"
#include "render/records/texture_cache.h"
#include "render/loading/world_values.h"
#include "render/worldlock/world_mutex.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";

constexpr const char* kBasicVertexSource =
    "#version 300 es\nlayout(location=0) in vec3 position;layout(location=1) in vec3 normal;layout(location=2) in "
    "vec2 uv;\nuniform mat4 mvp;uniform mat4 model;uniform mat4 sunVP;out vec4 sunPos;out vec3 n;out vec2 t;\nvoid "
    "main(){gl_Position=mvp*vec4(position,1.);n=mat3(model)*normal;t=uv;sunPos=sunVP*model*vec4(position,1.);}";
// The lit fragment stage belongs to the passes; until they come, a plain
// lit and tinted texture read of the same inputs.
constexpr const char* kBasicFragmentSource =
    "#version 300 es\nprecision mediump float;in vec4 sunPos;in vec3 n;in vec2 t;uniform vec4 tint;uniform float "
    "lit;uniform sampler2D tex;out vec4 color;\nvoid main(){float d=max(dot(normalize(n),vec3(0.,1.,0.)),0.);"
    "vec4 c=texture(tex,t)*tint;color=vec4(c.rgb*mix(1.,0.4+0.6*d,lit),c.a);}";
constexpr const char* kScreenVertexSource =
    "#version 300 es\nlayout(location=0) in vec2 position;layout(location=1) in vec4 color;uniform vec2 screen;out "
    "vec4 c;\nvoid main(){gl_Position=vec4(position.x/screen.x*2.-1.,1.-position.y/screen.y*2.,0.,1.);c=color;}";
constexpr const char* kScreenFragmentSource =
    "#version 300 es\nprecision mediump float;in vec4 c;out vec4 color;void main(){color=c;}";

constexpr std::int32_t kWarmEffectIds[] = {30001, 30003, 31080, 31083, 320001, 320002, 320003};

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void modelLayout(GlName& vertexArray, GlName& buffer) {
    glGenVertexArrays(1, vertexArray.out());
    glGenBuffers(1, buffer.out());
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void screenLayout(GlName& vertexArray, GlName& buffer) {
    glGenVertexArrays(1, vertexArray.out());
    glGenBuffers(1, buffer.out());
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(8));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// A part texture without a DDS source: its pixels as level 0 with mipmaps.
GLuint uploadPartPixels(const TextureImage& image) {
    image.validate();
    UnpackStateGuard unpack;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixelBytes().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

// Releases of the surface stop must go on whatever one of them throws.
template <typename Step>
void releaseStep(Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        pcshell::logPrint(4, kTag, "RELEASE_ERROR %s", error.what());
    }
}

}  // namespace

void Engine::init() {
    if (app == nullptr || app->window == nullptr || display != nullptr) return;
    display = eglGetCurrentDisplay();
    surface = eglGetCurrentSurface(EGL_DRAW);
    context = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) {
        throw std::runtime_error("PC: geçerli EGL bağlamı yok");
    }
    effectScene.fx.uploadSkillFxTextures();

    basicProgram = linkProgram(kBasicVertexSource, kBasicFragmentSource);
    const char* uniformNames[5] = {"mvp", "model", "tint", "lit", "tex"};
    for (int i = 0; i < 5; ++i) basicUniforms[i] = glGetUniformLocation(basicProgram, uniformNames[i]);
    screenProgram = linkProgram(kScreenVertexSource, kScreenFragmentSource);
    modelLayout(modelVertexArray, modelBuffer);
    screenLayout(screenVertexArray, screenBuffer);

    glGenTextures(1, whiteTexture.out());
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    {
        UnpackStateGuard unpack;
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    for (const ::m3::Part& part : character.parts) {
        const GLuint name = part.texture.source != nullptr ? part.texture.upload() : uploadPartPixels(part.texture);
        modelTextures.push_back(name);
        glBindTexture(GL_TEXTURE_2D, name);
        const GLint wrap = (part.flags & ::m3::kPartClampFlag) != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    if (liveWorld != 0) {
        uploadSky(sky, skyCatalog, true);
        if (!zoneJob) {
            if (sceneGeometry) {
                sceneGpu.beginUpload(&terrain, &worldObjects, sceneGeometry);
                initialUploadPending = true;
            } else if (worldEntry != 0) {
                // A live start without a scene: the first zone loads as a
                // whole-zone switch that logs no ZONE_BEGIN.
                zoneJob = std::make_shared<ZoneLoadJob>();
                zoneJob->zone = ownPlayer.zone();
                zoneJob->generation = static_cast<std::int32_t>(ownPlayer.zoneMoves);
                beginSwitchRecords();
            } else {
                // Nothing was built for the scene: an empty upload, which the
                // frame completes in its first step.
                sceneGpu.beginUpload(&terrain, &worldObjects, std::make_shared<SceneUploadGeometry>());
            }
        }
        if (worldEntry != 0) warmSkillEffects();
        if (!zoneJob && !initialUploadPending) {
            scene.beginEnvironmentUpload(environment, worldEntry);
            // Bounded by the steps the environment implies: one more is a stall.
            const std::uint32_t bound = scene.steps;
            bool complete = false;
            for (std::uint32_t i = 0; i <= bound && !complete; ++i) complete = scene.uploadEnvironmentStep();
            if (!complete) throw std::runtime_error("Environment upload stalled");
        }
    }

    if (valetArt.width > 0) valetTexture = valetArt.upload();
    modelLayout(valetVertexArray, valetBuffer);
    valetDrawList.clear();
    checkGlError("init");

    lastFrameTime = steadySeconds();
    windowStart = lastFrameTime;
    frameCounter = 0;
    ++generation;
    pcshell::logPrint(4, kTag, "SURFACE_READY generation=%d GL=%s renderer=%s", generation,
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void Engine::warmSkillEffects() {
    CombatFx& fx = effects[0];
    auto warm = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) TextureCache::uploadByName(assetLoader, fx, name);
    };
    for (std::int32_t id : kWarmEffectIds) {
        // One bad effect record is logged and skipped, not the whole start.
        try {
            auto found = fx.effectTextures.find(id);
            if (found == fx.effectTextures.end()) throw std::out_of_range("invalid map<K, T> key");
            warm(found->second);
        } catch (const std::exception& error) {
            pcshell::logPrint(4, kTag, "SKILL_FX_ERROR %s id=%d", error.what(), id);
        }
    }
    for (const auto& [id, names] : fx.effectTextures) {
        try {
            warm(names);
        } catch (const std::exception& error) {
            pcshell::logPrint(4, kTag, "SKILL_FX_ERROR %s id=%d", error.what(), id);
        }
    }
}

void Engine::stopSurface() {
    for (const auto& job : {zoneJob, prefetchJob, finishingJob}) {
        if (job) job->cancel();
    }
    if (zoneThread.joinable()) {
        try {
            zoneThread.join();
        } catch (const std::system_error& error) {
            pcshell::logPrint(4, kTag, "ERROR %s", error.what());
        }
    }
    // A job whose worker was stopped never completes: the next surface
    // starts its switch anew.
    zoneJob.reset();
    prefetchJob.reset();
    finishingJob.reset();
    switchSteps = {};
    finishSteps = {};
    zoneSwitchStart = -1.0;
    initialUploadPending = false;
    sceneGeometry.reset();

    if (display != nullptr && context != nullptr) {
        releaseStep([&] {
            portraits[0].release();
            portraits[1].release();
        });
        releaseStep([&] {
            customization.stopJob();
            customization.releaseRequests();
        });
        for (MonsterPreviewGpu& monster : monsterPreviews) releaseStep([&] { monster.releaseIfLoaded(); });
        releaseStep([&] {
            inspection.cancel();
            ownPreview.releaseGpu();
            effects[0].releaseGpu(false);
            sceneGpu.release();
            sky.release();
            scene.releaseGpu();
            effectRenderer.release();
            bloom.release();
        });
        releaseStep([&] {
            rememberNpcPositions();
            modelProgram.release();
            deleteTexture(modelPassTexture);
            modelPass = ModelPass{};
        });
        releaseStep([&] {
            npcs.releaseGpu();
            players.releaseGpu();
            for (WorldObjects& set : objectSets) set.releaseAll();
        });
        releaseStep([&] {
            for (GlName& texture : clanFlags.textures) {
                ActorTexturePool::release(texture);
                texture = 0;
            }
            std::fill(std::begin(clanFlags.words), std::end(clanFlags.words), 0u);
            clanFlags.image.reset();
        });
        releaseStep([&] {
            deleteTexture(nameLabelTexture);
            merchantObjects.releaseTextures();
            labelPages[0].release();
            labelPages[1].release();
            nameAtlas.release();
        });
        releaseStep([&] {
            deleteTexture(actorTexture);
            actorTexturePayload.reset();
            for (auto& [key, texture] : actorGpu) deleteTexture(texture);
            actorGpu.clear();
        });
        releaseStep([&] {
            deleteTexture(furtherTexture);
            furtherImage.reset();
            deleteTexture(valetTexture);
            deleteVertexArray(valetVertexArray);
            deleteBuffer(valetBuffer);
            for (auto& [key, texture] : secondCachedTextures) deleteTexture(texture);
            secondCachedTextures.clear();
            secondCachedRevision = -1;
            for (GlName& marker : targetMarkers) deleteTexture(marker);
            targetMarkerImages.fill(nullptr);
        });
        releaseStep([&] {
            deleteTexture(overlayTexture);
            deleteVertexArray(overlayVertexArray);
            deleteBuffer(overlayBuffer);
            overlayImage.reset();
            for (int i = 0; i < 3; ++i) {
                deleteTexture(frameTextures[i]);
                frameTexturePayloads[i].reset();
            }
            for (auto& [key, texture] : cachedTextures) deleteTexture(texture);
            cachedTextures.clear();
        });
        releaseStep([&] {
            bool keepLive = false;
            if (worldEntry != 0) keepLive = copyGlobalLivePlayer().keepsLiveEffects();
            effects[1].releaseGpu(keepLive);
            appliedEffectRevision = -1;
        });
        releaseStep([&] {
            effectScene.releaseMeshes();
            effectScene.fx.releaseGpu(false);
        });
        releaseStep([&] { cosmetics.releaseTextures(); });
        releaseStep([&] {
            if (equipJobs[0].job) {
                for (std::uint32_t texture : equipJobs[0].job->textures) ActorTexturePool::release(texture);
                equipJobs[0].job->textures.clear();
            }
        });
        releaseStep([&] {
            deleteTexture(capeTexture);
            capeKey[0] = -2;
        });
        releaseStep([&] {
            const std::size_t leaked = ActorTexturePool::countForContext();
            if (leaked != 0) pcshell::logPrint(4, kTag, "ACTOR_TEXTURE_POOL_LEAK count=%zu", leaked);
            ActorTexturePool::purgeContext(context);
        });
        releaseStep([&] {
            if (equipJobs[0].job) {
                auto& job = *equipJobs[0].job;
                for (std::uint32_t texture : job.uploads) glDeleteTextures(1, &texture);
                for (std::uint32_t texture : job.cosmeticTextures) glDeleteTextures(1, &texture);
                job.uploads.clear();
                job.cosmeticTextures.clear();
            }
        });
        releaseStep([&] {
            deleteTextures(modelTextures);
            deleteTexture(whiteTexture);
            for (GlName& texture : questShadowTextures) deleteTexture(texture);
            deleteBuffer(modelBuffer);
            deleteBuffer(screenBuffer);
            deleteVertexArray(modelVertexArray);
            deleteVertexArray(screenVertexArray);
            deleteProgram(basicProgram);
            deleteProgram(screenProgram);
        });
    }

    display = nullptr;
    surface = nullptr;
    context = nullptr;
    basicProgram = screenProgram = 0;
    modelVertexArray = screenVertexArray = 0;
    modelBuffer = screenBuffer = 0;
    whiteTexture = 0;
    modelTextures.clear();
    updateMoveHold(0, 0, 0);
    moveWords[0] = moveWords[1] = 0.0f;
    pcshell::logPrint(4, kTag, "SURFACE_STOP");
}

Engine::~Engine() {
    customization.stopJob();
    customization.job.abandon();
    customization.job.release();
    for (MonsterPreviewGpu& monster : monsterPreviews) {
        monster.stopJob();
        monster.job.abandon();
        monster.job.release();
    }
    inspection.stopJob();
    inspection.job.abandon();
    inspection.job.release();
    for (PortraitGpu& portrait : portraits) {
        portrait.job.abandon();
        portrait.job.release();
    }
    for (const auto& job : {zoneJob, prefetchJob, finishingJob}) {
        if (job) job->cancel();
    }
    if (zoneThread.joinable()) {
        try {
            if (zoneThread.get_id() == std::this_thread::get_id()) {
                zoneThread.detach();  // cannot join itself; the job records keep what it uses alive
            } else {
                zoneThread.join();
            }
        } catch (const std::system_error& error) {
            pcshell::logPrint(4, kTag, "ERROR %s", error.what());
        }
    }
    capeJob.abandon();
    capeJob.release();
    for (auto& equip : equipJobs) equip.abandon();
    furtherImage.reset();
    targetMarkerImages.fill(nullptr);
    valetArt = TextureImage{};
    sceneGeometry.reset();
    prefetchJob.reset();
    finishingJob.reset();
}

void Engine::drawBlankFrame() {
    // The frame knows its size from the viewport the shell set.
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    viewport[0] = box[2];
    viewport[1] = box[3];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++frameCounter;
    lastFrameTime = steadySeconds();
}

void Engine::backgroundTick(float /*seconds*/) {
    lastFrameTime = steadySeconds();
}

void Engine::rememberNpcPositions() {
    for (const auto& [id, entry] : npcs.entries) {
        npcPositions[id] = {entry.position[0], entry.position[1], entry.position[2]};
    }
}

void Engine::saveCameraSettings() {
    savedCameraProfile = cameraProfile;
    pcshell::logPrint(4, kTag, "CAMERA_SETTINGS fov=%.1f distance=%.1f pitch=%.1f sensitivity=%.2f collision=%d saved=%d",
                      static_cast<double>(cameraProfile.fov), static_cast<double>(cameraProfile.distance),
                      static_cast<double>(cameraProfile.pitch), static_cast<double>(cameraProfile.sensitivity),
                      cameraProfile.collision ? 1 : 0, 0);
}

void Engine::updateMoveHold(std::int32_t key, std::int32_t pointer, std::int32_t /*keep*/) {
    heldMove[0] = key;
    heldMove[1] = pointer;
}

}  // namespace qv::render

namespace qv::native {

using render::Engine;
using render::NativeAppGlue;

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void onAppCommand(NativeAppGlue* app, std::int32_t command) {
    if (app == nullptr || app->engine == nullptr) return;
    Engine& engine = *app->engine;
    if (engine.ready == 0) {
        if (command == 6) engine.focused = 1;
        if (command == 7) engine.focused = 0;
        if (command == 11) engine.resumed = 1;
        if (command == 13) engine.resumed = 0;
        return;
    }
    try {
        switch (command) {
        case 1:
            engine.init();
            break;
        case 2:
        case 14:
            engine.stopSurface();
            break;
        case 6:
            engine.focused = 1;
            engine.focusTime = steadySeconds();
            engine.lastFrameTime = engine.focusTime;
            pcshell::logPrint(4, "RiveDARozeviz", "FOCUS_GAINED");
            break;
        case 7:
            engine.focused = 0;
            if (engine.liveWorld != 0) engine.saveCameraSettings();
            engine.updateMoveHold(0, 0, 0);
            pcshell::logPrint(4, "RiveDARozeviz", "FOCUS_LOST");
            break;
        case 11:
            engine.resumed = 1;
            engine.lastFrameTime = steadySeconds();
            engine.init();
            break;
        case 13:
            engine.resumed = 0;
            engine.rememberNpcPositions();
            engine.updateMoveHold(0, 0, 0);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        failWorld(app, error.what(), true);
    }
}

void failWorld(NativeAppGlue* app, const char* message, bool engineText) {
    pcshell::logPrint(4, "RiveDARozeviz", "ERROR %s", message);
    Engine& engine = *app->engine;
    if (engineText) engine.errorText = message;
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        render::bridgeErrorText() = message;
        render::globalLivePlayer().sessionActive = 0;
    }
    engine.stopSurface();
    if (app->failed != nullptr) app->failed->store(true);
}

}  // namespace qv::native

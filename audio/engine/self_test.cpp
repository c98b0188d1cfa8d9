#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audio/engine/audio_engine.h"
#include "audio/engine/pc_audio.h"
#include "platform/pc/tasks/task_queue.h"

namespace pcshell {
namespace {

constexpr const char* kMusic = "login-music.ogg";
constexpr const char* kEffect = "live/audio/ui_button1.ogg";
constexpr std::int32_t kSeekMs = 60000;
constexpr int kLoadWaits = 100;
constexpr std::int32_t kLoadWaitMs = 10;
constexpr std::int32_t kDueTasksPerWait = 256;

}  // namespace

bool selfTestMusicPasses(std::int32_t played, std::int32_t paused, std::int32_t resumed, std::int32_t sought) {
    return played >= 201 && played <= 699 && std::abs(paused - played) <= 59 && resumed > paused + 150 &&
           sought >= kSeekMs && sought <= kSeekMs + 599;
}

std::string PcAudio::selfTest() {
    auto wait = [this](std::int32_t ms) {
        if (wait_) {
            wait_(ms);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    };
    std::string text = engine_->status();
    if (!engine_->ready()) return text;

    auto music = track(kMusic, true);
    if (!music) return text + "; " + kMusic + " açılamadı";
    music->setVolume(0.0f, 0.0f);
    music->start();
    wait(400);
    const std::int32_t played = music->positionMs();
    music->pause();
    wait(200);
    const std::int32_t paused = music->positionMs();
    music->start();
    wait(300);
    const std::int32_t resumed = music->positionMs();
    music->seekTo(kSeekMs);
    wait(250);
    const std::int32_t sought = music->positionMs();
    char line[256];
    std::snprintf(line, sizeof line, "; müzik konum ms: çal=%d duraklat=%d sürdür=%d seek60s=%d → %s", played, paused,
                  resumed, sought, selfTestMusicPasses(played, paused, resumed, sought) ? "TAMAM" : "HATA");
    text += line;
    music.reset();

    auto pool = soundPool(4);
    auto status = std::make_shared<std::atomic<std::int32_t>>(-1);
    pool->onLoadComplete = [status](std::int32_t, std::int32_t result) { status->exchange(result); };
    const std::int32_t sound = pool->load(kEffect);
    for (int i = 0; i < kLoadWaits && status->load() < 0; ++i) {
        wait(kLoadWaitMs);
        uiThreadRegistry().runDue(kDueTasksPerWait);
    }
    const bool loaded = status->load() == 0;
    const std::int32_t stream = loaded ? pool->play(sound, 0.0f, 0.0f, 1, 0, 1.0f) : 0;
    text += std::string("; efekt yükle=") + (loaded ? "TAMAM" : "HATA") + " çal=" + (stream != 0 ? "TAMAM" : "HATA");
    pool->release();
    return text;
}

}  // namespace pcshell

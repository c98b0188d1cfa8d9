#include "audio/engine/pc_audio.h"

#include <map>
#include <mutex>
#include <set>
#include <variant>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_loaders.h"
#include "audio/engine/audio_output.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "prefs/store/preference_defaults.h"
#include "prefs/store/preferences.h"

namespace pcshell {
namespace {

constexpr const char* kSoundSection = "media-graphics";
constexpr std::uint32_t kMusicChannel = 1;
constexpr std::uint32_t kEffectsChannel = 2;

// The stored value when it has the type, else the built-in default when it
// has it, else the fallback; never a conversion between types.
template <typename T>
T readPreference(qv::ui::Preferences* preferences, const char* key, T fallback) {
    if (preferences != nullptr) {
        if (const qv::ui::PreferenceValue* stored = preferences->get(kSoundSection, key)) {
            if (const T* value = std::get_if<T>(stored)) return *value;
        }
    }
    if (const qv::ui::PreferenceValue* builtIn = qv::ui::preferenceDefault(kSoundSection, key)) {
        if (const T* value = std::get_if<T>(builtIn)) return *value;
    }
    return fallback;
}

}  // namespace

// Shared with every task posted through the port, so that a task never
// reaches into a port that is gone.
struct PcAudio::Shared {
    std::mutex lock;
    std::map<const void*, std::set<std::int32_t>> postsByOwner;
    std::set<std::string> missingReported;
};

PcAudio::PcAudio(qv::ui::Preferences* preferences, qv::core::AssetSource* assets)
    : PcAudio(preferences, assets, Options{}) {}

PcAudio::PcAudio(qv::ui::Preferences* preferences, qv::core::AssetSource* assets, Options options)
    : preferences_(preferences),
      assets_(assets),
      shared_(std::make_shared<Shared>()),
      alive_(std::make_shared<std::atomic<bool>>(true)),
      engine_(std::make_shared<Engine>(std::move(options.output), options.manualPasses)),
      loaders_(std::make_shared<AudioLoaders>(options.loaderThreads)),
      wait_(std::move(options.wait)) {
    // Read once; later changes arrive through setChannels.
    const bool music = readPreference<bool>(preferences_, "pc-music-enabled", true);
    const bool effects = readPreference<bool>(preferences_, "pc-effects-enabled", true);
    channelFlags_ = (music ? kMusicChannel : 0) | (effects ? kEffectsChannel : 0);
}

PcAudio::~PcAudio() {
    engine_->shutdown();
    loaders_->shutdown();
    alive_->store(false);
    std::vector<std::int32_t> pending;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        for (const auto& [owner, ids] : shared_->postsByOwner) pending.insert(pending.end(), ids.begin(), ids.end());
        shared_->postsByOwner.clear();
    }
    for (const std::int32_t id : pending) uiThreadRegistry().cancel(id);
}

qv::core::AudioPort::Settings PcAudio::settings() {
    const std::uint32_t flags = channelFlags_.load();
    Settings result;
    result.mute = readPreference<bool>(preferences_, "mute", false);
    const std::int32_t music = readPreference<std::int32_t>(preferences_, "music", 50);
    const std::int32_t effects = readPreference<std::int32_t>(preferences_, "effects", 80);
    result.musicPercent = (flags & kMusicChannel) != 0 ? music : 0;
    result.effectsPercent = (flags & kEffectsChannel) != 0 ? effects : 0;
    result.spare = 0;
    return result;
}

qv::core::AudioPort::Channels PcAudio::channels() {
    const std::uint32_t flags = channelFlags_.load();
    return Channels{(flags & kMusicChannel) != 0, (flags & kEffectsChannel) != 0};
}

bool PcAudio::setChannels(Channels channels) {
    channelFlags_ = (channels.music ? kMusicChannel : 0) | (channels.effects ? kEffectsChannel : 0);
    return true;
}

std::int64_t PcAudio::nowMs() {
    return static_cast<std::int64_t>(pc::nowMs());
}

std::int32_t PcAudio::post(const void* owner, std::function<void()> fn, std::int32_t delayMs) {
    auto ownId = std::make_shared<std::int32_t>(0);
    auto task = [alive = alive_, shared = shared_, owner, ownId, fn = std::move(fn)] {
        if (!alive->load()) return;
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            const auto ids = shared->postsByOwner.find(owner);
            if (ids != shared->postsByOwner.end()) ids->second.erase(*ownId);
        }
        fn();  // an empty one throws bad_function_call, which the queue logs
    };
    // The port's lock is held across the post (the port's lock before the
    // queue's), so the id is on record before the task can run and look for it.
    std::lock_guard<std::mutex> hold(shared_->lock);
    const std::int32_t id = uiThreadRegistry().post(std::move(task), delayMs);
    *ownId = id;
    shared_->postsByOwner[owner].insert(id);
    return id;
}

void PcAudio::cancel(std::int32_t id) {
    uiThreadRegistry().cancel(id);
    std::lock_guard<std::mutex> hold(shared_->lock);
    for (auto& [owner, ids] : shared_->postsByOwner) ids.erase(id);
}

void PcAudio::cancelAll(const void* owner) {
    std::set<std::int32_t> ids;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        const auto found = shared_->postsByOwner.find(owner);
        if (found == shared_->postsByOwner.end()) return;
        ids.swap(found->second);
        shared_->postsByOwner.erase(found);
    }
    // Withdrawn outside the port's lock: a withdrawn task's captures may
    // reach the port again when they are destroyed.
    for (const std::int32_t id : ids) uiThreadRegistry().cancel(id);
}

bool PcAudio::onUiThread() {
    return uiThreadRegistry().onOwnerThread();
}

void PcAudio::log(const std::string& text) {
    pc::debugLog("OpenQV: " + text);
}

bool PcAudio::reportMissing(const std::string& name) {
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->missingReported.insert(name).second;
}

void PcAudio::finishLoads() {
    loaders_->waitIdle();
}

}  // namespace pcshell

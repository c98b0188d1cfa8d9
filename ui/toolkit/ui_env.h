#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv::core::voice {
class Port;
}
namespace qv::ui::clan_symbol_file {
struct Result;
}

namespace qv::ui {

// The UI thread's services as the platform supplies them. `background` runs a
// job on a thread of its own; `post` and `postDelayed` queue a job for the UI
// thread (the delayed form returns an id that `cancel` takes back). Every
// member may be called from any thread; a default-made bundle does nothing.
struct UiThreads {
    using Job = std::function<void()>;

    UiThreads();

    std::function<void(Job)> background;
    std::function<void(Job)> post;
    std::function<std::int32_t(Job, std::int32_t delayMs)> postDelayed;
    std::function<void(std::int32_t id)> cancel;
};

// Everything a panel reaches of the platform it runs on, passed by value.
// Defaults do nothing; the PC shell fills every member and names itself "pc".
struct UiEnv {
    using Task = UiThreads::Job;
    using ClanSymbolDone = std::function<void(clan_symbol_file::Result)>;

    UiEnv();

    UiThreads threads;
    float scale = 1.0f;
    // How far a pointer may travel in pixels and still count as a tap.
    std::int32_t touchSlop = 8;
    // The longest gap between two taps that still makes a double tap.
    std::int32_t doubleTapMs = 300;
    std::function<void(const std::string&)> toast;
    std::function<void()> noArgAction;
    std::function<std::int64_t()> clockMs;
    std::string platformName = "android";
    std::shared_ptr<core::voice::Port> voice;
    std::function<std::string()> programFolder;
    std::function<void(std::weak_ptr<void> owner, ClanSymbolDone done)> chooseClanSymbol;

    bool isPc() const;
};

}  // namespace qv::ui

#include "session/gamelog/game_log.h"

#include <algorithm>
#include <cmath>

namespace qv::core {

void GameLog::add(std::int32_t kind, std::string text, std::uint32_t colour, std::int32_t style,
                  std::int32_t icon, double timeout) {
    std::lock_guard lock(mutex_);
    std::size_t& count = linesPerKind_[kind];
    if (count >= kMaxLinesPerKind) {
        const auto oldest = std::find_if(lines_.begin(), lines_.end(),
                                         [kind](const GameLogLine& line) { return line.kind == kind; });
        lines_.erase(oldest);
        --count;
    }
    lines_.push_back(GameLogLine{kind, std::move(text), colour, style, icon, timeout, nextSerial_++});
    ++count;
}

void GameLog::addSystem(std::string text, std::uint32_t colour, std::int32_t style, std::int32_t icon) {
    add(kSystemKind, std::move(text), colour, style, icon);
}

std::vector<GameLogLine> GameLog::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<GameLogLine> GameLog::lines(std::int32_t kind) const {
    std::lock_guard lock(mutex_);
    std::vector<GameLogLine> result;
    for (const GameLogLine& line : lines_) {
        if (line.kind == kind) result.push_back(line);
    }
    return result;
}

std::size_t GameLog::size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void GameLog::setServerTime(double serverTime) {
    if (!std::isfinite(serverTime) || serverTime < 0.0) return;
    std::lock_guard lock(clockMutex_);
    serverTime_ = serverTime;
}

double GameLog::serverTime() const {
    std::lock_guard lock(clockMutex_);
    return serverTime_;
}

}  // namespace qv::core

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::core {

// One line of the chat and system message log.
struct GameLogLine {
    std::int32_t kind = 0;      // 0: system line
    std::string text;
    std::uint32_t colour = 0;   // ARGB
    std::int32_t style = 0;
    std::int32_t icon = 0;      // negative: the negated id of an item icon
    double timeout = -1.0;      // -1: stays
    std::uint64_t serial = 0;   // grows with every line, so views can merge kinds
};

// The chat and system message log every session state writes to, and the
// server time of the packet being handled. Readers get copies: nothing is
// handed out by reference across the lock.
class GameLog {
public:
    static constexpr std::int32_t kSystemKind = 0;
    static constexpr std::size_t kMaxLinesPerKind = 250;

    GameLog() = default;
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Appends a line; when its kind already holds the most lines it may, the
    // oldest line of that kind is dropped.
    void add(std::int32_t kind, std::string text, std::uint32_t colour, std::int32_t style,
             std::int32_t icon, double timeout = -1.0);
    void addSystem(std::string text, std::uint32_t colour, std::int32_t style, std::int32_t icon);

    std::vector<GameLogLine> lines() const;
    std::vector<GameLogLine> lines(std::int32_t kind) const;
    std::size_t size() const;

    // Keeps the time only when it is finite and not negative.
    void setServerTime(double serverTime);
    double serverTime() const;

private:
    mutable std::recursive_mutex mutex_;
    std::deque<GameLogLine> lines_;
    std::unordered_map<std::int32_t, std::size_t> linesPerKind_;
    std::uint64_t nextSerial_ = 1;

    // The clock has its own lock: the dispatcher stamps it for every packet
    // and must not wait for a reader copying the lines.
    mutable std::recursive_mutex clockMutex_;
    double serverTime_ = 0.0;
};

}  // namespace qv::core

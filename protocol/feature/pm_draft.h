#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv::core::protocol {

struct PmTargetAnswer;

// A private message that waits for the server's answer about its target.
struct PmDraft {
    std::string target;       // UTF-8
    std::string text;         // UTF-8
    double requestTime = 0.0; // server seconds

    bool waiting() const { return !target.empty() || !text.empty(); }
};

// Where the outcome of a target answer goes. An empty member is skipped and
// reported.
struct PmAnswerSink {
    // The private-message panel's status line.
    std::function<void(const std::string& status)> panelStatus;
    std::function<void(const std::string& line)> chatLine;
    // The draft goes back to the player with the reason it was not sent.
    std::function<void(const PmDraft& draft, const std::string& reason)> keepDraft;
    // A message that went to the server, for the conversation.
    std::function<void(const std::string& target, const std::string& text)> recordSent;
    // False when the packet could not be queued.
    std::function<bool(const std::vector<std::uint8_t>& packet)> queue;
};

inline constexpr double kPmAnswerLateSeconds = 10.0;
inline constexpr const char* kPmBlocked = "PM Blocked";
inline constexpr const char* kPmTargetNotFound = "PM target not found";
inline constexpr const char* kPmLateDraftKept = "The PM target answer is late; the draft was kept.";
inline constexpr const char* kPmLateChat = "The PM target answer is late; send again";
inline constexpr const char* kPmNotQueued = "Could not queue the PM; the draft was kept.";
inline constexpr const char* kPmSent = "PM sent to the server";

// Acts on a target answer: sends the waiting draft (opcode 0x10, subcode
// 0x02, the text) when the target was found in time and private messages are
// not blocked, and otherwise keeps it and tells why. An answer about another
// name leaves the draft waiting. Never throws a refusal.
void applyPmTargetAnswer(const PmTargetAnswer& answer, PmDraft& draft, bool ownMessagesBlocked, double serverTime,
                         const PmAnswerSink& sink);

}  // namespace qv::core::protocol

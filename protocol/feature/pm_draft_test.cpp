#include "protocol/feature/pm_draft.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/feature/pm_target_answer.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything the flow tells the session, in order.
struct Recorder {
    std::vector<std::string> events;
    std::vector<Bytes> sent;
    bool queueWorks = true;

    PmAnswerSink sink() {
        PmAnswerSink s;
        s.panelStatus = [this](const std::string& t) { events.push_back("status: " + t); };
        s.chatLine = [this](const std::string& t) { events.push_back("chat: " + t); };
        s.keepDraft = [this](const PmDraft& d, const std::string& why) {
            events.push_back("kept " + d.target + "/" + d.text + ": " + why);
        };
        s.recordSent = [this](const std::string& to, const std::string& text) {
            events.push_back("conversation " + to + ": " + text);
        };
        s.queue = [this](const Bytes& packet) {
            sent.push_back(packet);
            return queueWorks;
        };
        return s;
    }
};

// The answer as the reader takes it from the wire.
PmTargetAnswer answer(std::int16_t status, const std::string& name, std::uint8_t privacy = 0) {
    Writer w;
    w.u8(0x35).u8(1).u16(static_cast<std::uint16_t>(status));
    if (status == 1 || status == -1) w.text(name).u16(0);
    w.u8(privacy);
    Reader reader(w.take());
    reader.u8();
    return *readPmTargetAnswer(reader, reader.u8());
}

PmDraft draft() { return {"Ömer", "Selam, nasılsın?", 100.0}; }

TEST(PmDraftTest, AFoundTargetGetsTheMessage) {
    Recorder r;
    PmDraft waiting = draft();
    applyPmTargetAnswer(answer(1, "Ömer"), waiting, false, 105.0, r.sink());

    Writer expected;
    expected.u8(0x10).u8(0x02).text("Selam, nasılsın?");
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0], expected.data());
    EXPECT_EQ(r.events, (std::vector<std::string>{"conversation Ömer: Selam, nasılsın?",
                                                  "status: PM sent to the server"}));
    EXPECT_FALSE(waiting.waiting());
}

TEST(PmDraftTest, RefusalsKeepTheDraftAndSendNothing) {
    struct Case {
        const char* what;
        PmTargetAnswer answer;
        bool ownBlocked;
        double time;
        bool queueWorks;
        std::vector<std::string> events;
    };
    const std::string kept = "kept Ömer/Selam, nasılsın?: ";
    const std::vector<Case> cases = {
        {"not found", answer(0, ""), false, 105.0, true, {"status: PM target not found", kept + "PM target not found"}},
        {"unknown status", answer(4, ""), false, 105.0, true, {"status: PM target not found", kept + "PM target not found"}},
        {"blocked by the target", answer(-1, "Ömer"), false, 105.0, true, {"status: PM Blocked", kept + "PM Blocked"}},
        {"blocked by the own setting", answer(1, "Ömer"), true, 105.0, true, {"status: PM Blocked", kept + "PM Blocked"}},
        {"eleven seconds late", answer(1, "Ömer"), false, 111.0, true,
         {kept + "The PM target answer is late; the draft was kept.", "chat: The PM target answer is late; send again"}},
        {"queue full", answer(1, "Ömer"), false, 110.0, false, {kept + "Could not queue the PM; the draft was kept."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        r.queueWorks = c.queueWorks;
        PmDraft waiting = draft();
        applyPmTargetAnswer(c.answer, waiting, c.ownBlocked, c.time, r.sink());
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.sent.size(), c.queueWorks ? 0u : 1u);
        EXPECT_FALSE(waiting.waiting());
    }
}

TEST(PmDraftTest, TextThatCannotTravelIsKept) {
    Recorder r;
    PmDraft waiting = draft();
    waiting.text = "iki\nsatır";
    applyPmTargetAnswer(answer(1, "Ömer"), waiting, false, 101.0, r.sink());
    EXPECT_TRUE(r.sent.empty());
    EXPECT_EQ(r.events, (std::vector<std::string>{"kept Ömer/iki\nsatır: Could not queue the PM; the draft was kept."}));
}

TEST(PmDraftTest, AnswersThatAreNotForTheDraftLeaveIt) {
    Recorder r;
    PmDraft waiting = draft();
    applyPmTargetAnswer(answer(1, "Başkası"), waiting, false, 101.0, r.sink());
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(waiting.target, "Ömer");

    PmDraft none;
    applyPmTargetAnswer(answer(1, "Ömer"), none, false, 101.0, r.sink());
    EXPECT_TRUE(r.events.empty());
    EXPECT_TRUE(r.sent.empty());
}

TEST(PmDraftTest, PrivacyBlockIsShownWhateverWaits) {
    Recorder r;
    PmDraft waiting = draft();
    applyPmTargetAnswer(answer(-1, "Ömer", 2), waiting, false, 101.0, r.sink());
    EXPECT_EQ(r.events, (std::vector<std::string>{"status: PM Blocked", "chat: PM Blocked"}));
    EXPECT_TRUE(r.sent.empty());
}

TEST(PmDraftTest, EmptySinkMembersAreSkipped) {
    PmDraft waiting = draft();
    applyPmTargetAnswer(answer(1, "Ömer"), waiting, false, 101.0, PmAnswerSink{});
    EXPECT_FALSE(waiting.waiting());
}

}  // namespace
}  // namespace qv::core::protocol

#include "session/mail/letter_origins.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "protocol/feature/item_context_mismatch.h"
#include "session/itemorigin/item_context_reply.h"
#include "session/itemorigin/item_origin.h"
#include "session/mail/event_mail.h"
#include "session/mail/letter.h"

namespace qv::core {
namespace {

constexpr std::int32_t kToken = 77;
constexpr std::int64_t kSword = 120050001;
constexpr std::int64_t kShield = 150010002;

Letter letter(std::int64_t id, std::int64_t itemId = 0) {
    Letter l;
    l.id = id;
    l.itemId = itemId;
    l.type = itemId != 0 ? 2 : 1;
    return l;
}

ItemContextEntry entry(std::uint8_t slot, std::int64_t uid, std::int64_t itemId, bool hasOrigin = true) {
    ItemContextEntry e;
    e.slot = slot;
    e.uid = uid;
    e.itemId = static_cast<std::int32_t>(itemId);
    e.serial = 5000 + slot;
    e.hasOrigin = hasOrigin;
    e.firstText = "Demirci Usta";
    e.secondText = "Kaşgar";
    return e;
}

// A reply to a list request of three letters, the second and third with items.
ItemContextReply listReply() {
    ItemContextReply reply;
    reply.kind = ItemContextReply::kLetterKind;
    reply.side = 1;
    reply.sessionValue = 3;
    reply.zone = 11;
    reply.characterId = 902;
    reply.requestToken = kToken;
    reply.request = {0x6A, 0x06, 0x03, 0x01, 3};
    reply.entries = {entry(1, 21, kSword), entry(2, 22, kShield, false)};
    return reply;
}

std::vector<Letter> listed() { return {letter(20), letter(21, kSword), letter(22, kShield)}; }

struct Fixture {
    EventMail mail;
    Snapshot snapshot;
    Fixture() {
        snapshot.zone = 11;
        snapshot.id = 902;
        snapshot.name = "Gökçe";
        mail.requestZone = 11;
        mail.requestCharacter = 902;
        mail.requestName = "Gökçe";
        mail.pendingContextTokens = {0, kToken};
    }
};

TEST(LetterOriginsTest, BindsTheOriginsOfAnAnsweredListAndRetiresTheOldOnes) {
    Fixture f;
    // An origin kept for a letter of the folder the list replaces.
    ItemContextReply earlier = listReply();
    std::vector<Letter> folder = listed();
    acceptLetterOrigins(f.mail, earlier, folder, {});
    const std::shared_ptr<const ItemOriginData> old = folder[1].context;
    ASSERT_NE(old, nullptr);

    f.mail.pendingContextTokens[1] = kToken;
    std::vector<Letter> letters = listed();
    acceptLetterOrigins(f.mail, listReply(), letters, folder);

    EXPECT_FALSE(old->live());
    EXPECT_EQ(letters[0].context, nullptr);
    ASSERT_NE(letters[1].context, nullptr);
    EXPECT_TRUE(letters[1].context->live());
    EXPECT_EQ(letters[1].context->itemId, kSword);
    EXPECT_EQ(letters[1].context->serial, 5001);
    EXPECT_EQ(letters[1].context->firstText, "Demirci Usta");
    EXPECT_EQ(letters[1].context->secondText, "Kaşgar");
    EXPECT_EQ(letters[2].context, nullptr);   // entry without an origin
    ASSERT_EQ(f.mail.contextRecords.size(), 1u);
    EXPECT_EQ(f.mail.contextRecords[0].letterId, 21);
    EXPECT_EQ(f.mail.pendingContextTokens[1], 0);
    EXPECT_EQ(f.mail.pendingContextTokens[0], 0);
}

TEST(LetterOriginsTest, RefusedRepliesChangeNothing) {
    struct Case {
        const char* what;
        void (*breakIt)(ItemContextReply&, std::vector<Letter>&);
    };
    const std::vector<Case> cases = {
        {"token of another request", [](ItemContextReply& r, std::vector<Letter>&) { r.requestToken = kToken + 1; }},
        {"zero token", [](ItemContextReply& r, std::vector<Letter>&) { r.requestToken = 0; }},
        {"side without a pending request", [](ItemContextReply& r, std::vector<Letter>&) { r.side = 0; }},
        {"side outside the table", [](ItemContextReply& r, std::vector<Letter>&) { r.side = 2; }},
        {"trade reply kind", [](ItemContextReply& r, std::vector<Letter>&) { r.kind = 7; }},
        {"two letters with one id", [](ItemContextReply&, std::vector<Letter>& l) { l[0].id = 21; }},
        {"letter id above 32 bits", [](ItemContextReply&, std::vector<Letter>& l) { l[0].id = 0x100000000; }},
        {"entry for another letter", [](ItemContextReply& r, std::vector<Letter>&) { r.entries[0].uid = 20; }},
        {"entry with another item", [](ItemContextReply& r, std::vector<Letter>&) { r.entries[0].itemId = 7; }},
        {"entry beyond the list", [](ItemContextReply& r, std::vector<Letter>&) { r.entries[0].slot = 3; }},
        {"attached item left out", [](ItemContextReply& r, std::vector<Letter>&) { r.entries.pop_back(); }},
        {"request counted other letters", [](ItemContextReply& r, std::vector<Letter>&) { r.request[4] = 4; }},
        {"request listed no items", [](ItemContextReply& r, std::vector<Letter>&) { r.request[3] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        std::vector<Letter> folder = listed();
        ItemContextReply reply = listReply();
        acceptLetterOrigins(f.mail, reply, folder, {});
        const std::shared_ptr<const ItemOriginData> kept = folder[1].context;
        f.mail.pendingContextTokens[1] = kToken;

        std::vector<Letter> letters = listed();
        letters[1].context = kept;
        c.breakIt(reply, letters);
        QV_EXPECT_PROTOCOL_ERROR(acceptLetterOrigins(f.mail, reply, letters, folder), protocol::kItemContextMismatch,
                                 0);
        EXPECT_EQ(f.mail.pendingContextTokens[1], kToken);
        ASSERT_EQ(f.mail.contextRecords.size(), 1u);
        EXPECT_TRUE(kept->live());
        EXPECT_EQ(letters[1].context, kept);
    }
}

TEST(LetterOriginsTest, GuardPassesOnlyTheOwnPendingRequest) {
    struct Case {
        const char* what;
        void (*change)(Fixture&, ItemContextReply&);
        bool allowOrigins;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"own request", [](Fixture&, ItemContextReply&) {}, true, true},
        {"origins not allowed", [](Fixture&, ItemContextReply&) {}, false, false},
        {"zone other than the snapshot's", [](Fixture& f, ItemContextReply&) { f.snapshot.zone = 12; }, true, false},
        {"character other than the snapshot's", [](Fixture& f, ItemContextReply&) { f.snapshot.id = 903; }, true,
         false},
        {"zone other than the request's", [](Fixture& f, ItemContextReply&) { f.mail.requestZone = 12; }, true, false},
        {"character other than the request's", [](Fixture& f, ItemContextReply&) { f.mail.requestCharacter = 1; },
         true, false},
        {"name other than the request's", [](Fixture& f, ItemContextReply&) { f.mail.requestName = "Gokce"; }, true,
         false},
        {"token already used", [](Fixture& f, ItemContextReply&) { f.mail.pendingContextTokens[1] = 0; }, true,
         false},
        {"failed letter check", [](Fixture&, ItemContextReply& r) { r.entries[0].uid = 99; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ItemContextReply reply = listReply();
        c.change(f, reply);
        EXPECT_EQ(checkLetterContext(f.mail, listed(), &reply, &f.snapshot, c.allowOrigins), c.passes);
        EXPECT_EQ(f.mail.contextFailures, c.passes ? 0 : 1);
        // The guard only looks: the token is used up by the binding.
        EXPECT_EQ(f.mail.pendingContextTokens[1], c.what == std::string("token already used") ? 0 : kToken);
    }
}

TEST(LetterOriginsTest, GuardPassesAListWithoutAReply) {
    Fixture f;
    EXPECT_TRUE(checkLetterContext(f.mail, listed(), nullptr, nullptr, false));
    EXPECT_EQ(f.mail.contextFailures, 0);
}

}  // namespace
}  // namespace qv::core

#include "session/mail/event_mail.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "session/services/reply_seed_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/feature/item_context_mismatch.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"
#include "session/itemorigin/item_context_reply.h"
#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct LetterSpec {
    std::uint32_t id;
    std::uint8_t status = 1;
    std::uint8_t type = 1;
    std::uint32_t time = 1000;
    std::string sender = "Aylin";
    std::string subject = "Merhaba";
    std::uint32_t itemId = 0;
    std::uint16_t count = 0;
    std::uint32_t value = 0;
};

protocol::Writer head(std::uint8_t kind) {
    protocol::Writer writer;
    writer.u8(0x6A).u8(0x06).u8(kind);
    return writer;
}

Bytes folder(std::uint8_t kind, const std::vector<LetterSpec>& letters, int count = -1) {
    protocol::Writer writer = head(kind);
    writer.u8(1).u8(static_cast<std::uint8_t>(count < 0 ? letters.size() : count));
    for (const LetterSpec& l : letters) {
        writer.u32(l.id).u8(l.status).writeString8(l.sender).writeString8(l.subject).u8(l.type);
        if (l.type == 2 || l.type == 3) writer.u32(l.itemId).u16(l.count).u32(l.value);
        writer.u32(l.time).u16(0).u32(0).u8(0);
    }
    return writer.take();
}

Bytes result(std::uint8_t kind, std::uint8_t value) {
    protocol::Writer writer = head(kind);
    writer.u8(value);
    return writer.take();
}

Bytes body(std::uint32_t id, std::string_view text) {
    protocol::Writer writer = head(5);
    writer.u8(1).u32(id).writeString8(text);
    return writer.take();
}

Bytes deleted(const std::vector<std::uint32_t>& ids, int count = -1) {
    protocol::Writer writer = head(7);
    writer.u8(static_cast<std::uint8_t>(count < 0 ? ids.size() : count));
    for (std::uint32_t id : ids) writer.u32(id);
    return writer.take();
}

struct Fed {
    bool consumed;
    std::uint64_t position;
};

Fed feed(EventMail& mail, Bytes packet, const ItemContextReply* context = nullptr, const Snapshot* target = nullptr,
         bool allowOrigins = false) {
    protocol::Reader reader(std::move(packet));
    const int opcode = reader.u8();
    const bool consumed = mail.accept(opcode, reader, context, target, allowOrigins);
    return {consumed, reader.position()};
}

std::vector<std::int64_t> ids(const std::vector<Letter>& letters) {
    std::vector<std::int64_t> out;
    for (const Letter& l : letters) out.push_back(l.id);
    return out;
}

TEST(EventMailTest, FolderListsAreSortedNewestFirstAndTextsConverted) {
    EventMail mail;
    mail.unreadPending = true;
    // "Gülşen" and "Işık" in the server's Windows-1254 bytes.
    feed(mail, folder(2, {{11, 1, 1, 500, "G\xFCl\xFE" "en", "I\xFE\xFDk"},
                          {12, 1, 2, 900, "Ali", "Hediye", 379058001, 3, 77},
                          {13, 1, 1, 900}}));
    EXPECT_EQ(ids(mail.unreadLetters), (std::vector<std::int64_t>{13, 12, 11}));
    EXPECT_EQ(mail.unreadLetters[2].sender, "Gülşen");
    EXPECT_EQ(mail.unreadLetters[2].subject, "Işık");
    EXPECT_EQ(mail.unreadLetters[1].itemId, 379058001);
    EXPECT_EQ(mail.unreadLetters[1].count, 3);
    EXPECT_EQ(mail.unreadLetters[1].value, 77);
    EXPECT_FALSE(mail.unreadPending);
    EXPECT_TRUE(mail.unreadLoaded);
    EXPECT_FALSE(mail.readLoaded);
    EXPECT_EQ(mail.statusText, "Select a letter");
    EXPECT_EQ(mail.revision, 1);

    mail.unreadCount = 4;
    feed(mail, folder(2, {}));
    EXPECT_TRUE(mail.unreadLetters.empty());
    EXPECT_EQ(mail.unreadCount, 0);
    EXPECT_EQ(mail.statusText, "No letters in this folder");

    feed(mail, folder(3, {{21, 2}}));
    EXPECT_EQ(ids(mail.readLetters), (std::vector<std::int64_t>{21}));
    EXPECT_TRUE(mail.readLoaded);
}

TEST(EventMailTest, RefreshedListKeepsBodiesAlreadyRead) {
    EventMail mail;
    feed(mail, folder(2, {{11}, {12}}));
    mail.pendingRead = 11;
    feed(mail, body(11, "Yar\xFDn g\xF6r\xFC\xFE" "elim"));
    EXPECT_EQ(mail.pendingRead, 0);
    ASSERT_EQ(mail.readLetters.size(), 1u);
    EXPECT_EQ(mail.readLetters[0].body, "Yarın görüşelim");

    feed(mail, folder(3, {{11, 2}}));
    ASSERT_EQ(mail.readLetters.size(), 1u);
    EXPECT_EQ(mail.readLetters[0].body, "Yarın görüşelim");
    EXPECT_EQ(mail.readLetters[0].bodyLoaded, 1);
}

TEST(EventMailTest, MalformedListsReplaceNothing) {
    std::vector<LetterSpec> many;
    for (std::uint32_t i = 1; i <= 128; ++i) many.push_back({i});
    Bytes cut = folder(2, {{11}, {12}});
    cut.pop_back();
    Bytes trailing = folder(2, {{11}});
    trailing.push_back(9);
    struct Case {
        const char* what;
        Bytes packet;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"128 letters", folder(2, many), "Invalid letter count"},
        {"count 200 without letters", folder(2, {}, 200), "Invalid letter count"},
        {"same id twice", folder(3, {{11}, {11}}), "Duplicate letter ID"},
        {"cut letter", cut, "Eksik protokol paketi."},
        {"trailing byte", trailing, "0x6A paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventMail mail;
        feed(mail, folder(2, {{5}}));
        feed(mail, folder(3, {{6, 2}}));
        mail.unreadPending = mail.readPending = true;
        QV_EXPECT_PROTOCOL_ERROR(feed(mail, c.packet), c.error, 0);
        EXPECT_EQ(ids(mail.unreadLetters), (std::vector<std::int64_t>{5}));
        EXPECT_EQ(ids(mail.readLetters), (std::vector<std::int64_t>{6}));
        EXPECT_TRUE(mail.unreadPending && mail.readPending);
        EXPECT_EQ(mail.revision, 2);
    }
}

TEST(EventMailTest, ResultTexts) {
    struct Case {
        const char* what;
        Bytes packet;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"list refused", [] { protocol::Writer w = head(2); w.u8(200); return w.take(); }(),
         "Could not get the letter list (200)"},
        {"attachment no room", result(4, 0xFE), "No room in the inventory"},
        {"attachment too heavy", result(4, 0xFB), "Weight limit exceeded"},
        {"attachment other", result(4, 0xF0), "Could not take the attachment (-16)"},
        {"attachment code 2", result(4, 2), "Could not take the attachment (2)"},
        {"body missing", result(5, 0), "Could not read the letter"},
        {"sent", result(6, 1), "Letter sent"},
        {"to self", result(6, 0xFA), "You cannot send a letter to yourself"},
        {"no money", result(6, 0xFD), "Not enough Dora for the postage"},
        {"send 0xFC", result(6, 0xFC), "Could not send the letter (-4)"},
        {"nothing deleted", deleted({}), "Letter deleted"},
        {"delete failed", deleted({}, 6), "Mektup silinemedi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventMail mail;
        mail.unreadPending = true;
        mail.pendingAttachment = 99;
        mail.pendingRead = 98;
        mail.sendWithItemPending = true;
        mail.selectedLetter = 97;
        mail.deletePending = true;
        const Fed fed = feed(mail, c.packet);
        EXPECT_TRUE(fed.consumed);
        EXPECT_EQ(mail.statusText, c.status);
        EXPECT_EQ(mail.revision, 1);
    }
}

TEST(EventMailTest, SendResultNeedsAPendingSend) {
    EventMail mail;
    feed(mail, result(6, 1));
    EXPECT_EQ(mail.revision, 0);
    EXPECT_EQ(mail.sendResultSerial, 0);

    mail.sendPending = true;
    mail.sendWithItemPending = true;
    feed(mail, result(6, 0xFC));
    EXPECT_FALSE(mail.sendPending || mail.sendWithItemPending);
    EXPECT_EQ(mail.lastSendResult, -4);
    EXPECT_EQ(mail.sendResultSerial, 1);
}

TEST(EventMailTest, ReadingAndTakingAttachmentsCountUnreadLetters) {
    test::seedReply("feature_replies_d", "mail-list", 2,
                    folder(2, {{11, 1, 1, 100}, {12, 1, 2, 200, "Ali", "Hediye", 379058001, 1, 0}}));
    test::seedReply("feature_replies_d", "mail-body", 2, body(11, "Selam"));
    test::seedReply("feature_replies_d", "mail-attachment", 2, result(4, 1));
    test::seedReply("feature_replies_d", "mail-delete", 2, deleted({11, 12}));
    EventMail mail;
    feed(mail, folder(2, {{11, 1, 1, 100}, {12, 1, 2, 200, "Ali", "Hediye", 379058001, 1, 0}}));
    feed(mail, result(1, 2));
    EXPECT_EQ(mail.unreadCount, 2);

    // An unread letter with an attachment stays unread when it is read.
    feed(mail, body(12, "Al bunu"));
    EXPECT_EQ(mail.unreadCount, 2);
    EXPECT_EQ(ids(mail.unreadLetters), (std::vector<std::int64_t>{12, 11}));
    EXPECT_EQ(mail.unreadLetters[0].body, "Al bunu");

    // Without a pending request the attachment result changes nothing.
    feed(mail, result(4, 1));
    EXPECT_EQ(mail.unreadCount, 2);

    mail.pendingAttachment = 12;
    feed(mail, result(4, 1));
    EXPECT_EQ(mail.pendingAttachment, 0);
    EXPECT_EQ(mail.unreadCount, 1);
    EXPECT_EQ(mail.statusText, "Attachment taken");
    EXPECT_EQ(ids(mail.unreadLetters), (std::vector<std::int64_t>{11}));
    ASSERT_EQ(ids(mail.readLetters), (std::vector<std::int64_t>{12}));
    EXPECT_EQ(mail.readLetters[0].status, 2);

    feed(mail, body(11, "Selam"));
    EXPECT_EQ(mail.unreadCount, 0);
    EXPECT_EQ(ids(mail.readLetters), (std::vector<std::int64_t>{12, 11}));
    feed(mail, body(11, "Selam"));
    EXPECT_EQ(mail.unreadCount, 0);
}

TEST(EventMailTest, DeleteRemovesLettersAndCountsUnreadOnes) {
    EventMail mail;
    feed(mail, folder(2, {{11}, {12}}));
    feed(mail, folder(3, {{21, 2}}));
    mail.unreadCount = 2;
    mail.selectedLetter = 21;
    mail.deletePending = true;
    feed(mail, deleted({11, 21, 99}));
    EXPECT_EQ(ids(mail.unreadLetters), (std::vector<std::int64_t>{12}));
    EXPECT_TRUE(mail.readLetters.empty());
    EXPECT_EQ(mail.unreadCount, 1);
    EXPECT_EQ(mail.selectedLetter, 0);
    EXPECT_FALSE(mail.deletePending);
    EXPECT_EQ(mail.statusText, "Letter deleted");

    QV_EXPECT_PROTOCOL_ERROR(feed(mail, deleted({12}, 2)), "Eksik protokol paketi.", 0);
    EXPECT_EQ(ids(mail.unreadLetters), (std::vector<std::int64_t>{12}));
}

TEST(EventMailTest, OnlyItsOwnKindsAreTaken) {
    EventMail mail;
    const Fed kind8 = feed(mail, {0x6A, 0x06, 0x08, 0x01});
    EXPECT_FALSE(kind8.consumed);
    EXPECT_EQ(kind8.position, 1u);
    EXPECT_FALSE(feed(mail, {0x6A, 0x06, 0x00}).consumed);
    EXPECT_FALSE(feed(mail, {0x6A, 0x06}).consumed);
    EXPECT_FALSE(feed(mail, {0x6A, 0x07, 0x01, 0x01}).consumed);
    EXPECT_FALSE(feed(mail, {0x6B, 0x06, 0x01, 0x01}).consumed);
    EXPECT_EQ(mail.revision, 0);
}

// An item-context reply describing a letter list request.
ItemContextReply letterContext(std::uint8_t letters, std::int32_t token) {
    ItemContextReply reply;
    reply.kind = ItemContextReply::kLetterKind;
    reply.side = 0;
    reply.sessionValue = 1;
    reply.zone = 21;
    reply.characterId = 4001;
    reply.requestToken = token;
    reply.request = {0x6A, 0x06, 0x02, 0x01, letters};
    return reply;
}

struct ContextFixture {
    EventMail mail;
    Snapshot snapshot;
    ContextFixture() {
        snapshot.zone = 21;
        snapshot.id = 4001;
        snapshot.name = "Çağrı";
        mail.requestZone = 21;
        mail.requestCharacter = 4001;
        mail.requestName = "Çağrı";
        mail.pendingContextTokens[0] = 55;
        mail.contextRequired = true;
    }
};

TEST(EventMailTest, ListWithItemContextBindsOrigins) {
    ContextFixture f;
    ItemContextReply reply = letterContext(2, 55);
    ItemContextEntry entry;
    entry.slot = 1;
    entry.itemId = 379058001;
    entry.serial = 8080;
    entry.hasOrigin = true;
    entry.firstText = "Usta Demirci";
    entry.uid = 12;
    reply.entries = {entry};
    const Bytes list = folder(2, {{11, 1, 1, 300}, {12, 1, 2, 200, "Ali", "Hediye", 379058001, 1, 0}});

    EXPECT_TRUE(feed(f.mail, list, &reply, &f.snapshot, true).consumed);
    ASSERT_EQ(ids(f.mail.unreadLetters), (std::vector<std::int64_t>{11, 12}));
    const auto origin = f.mail.unreadLetters[1].context;
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->serial, 8080);
    EXPECT_EQ(origin->firstText, "Usta Demirci");
    EXPECT_TRUE(origin->live());
    EXPECT_EQ(f.mail.unreadLetters[0].context, nullptr);
    EXPECT_EQ(f.mail.pendingContextTokens[0], 0);

    // Taking the attachment makes the origin stale.
    f.mail.pendingAttachment = 12;
    feed(f.mail, result(4, 1));
    EXPECT_FALSE(origin->live());
    EXPECT_TRUE(f.mail.contextRecords.empty());
}

TEST(EventMailTest, ListThatFailsTheContextCheckIsDropped) {
    const Bytes list = folder(2, {{11}});
    struct Case {
        const char* what;
        std::int32_t token;
        std::string name;
        bool allowOrigins;
        std::uint8_t requestCount;
    };
    const std::vector<Case> cases = {
        {"other request token", 56, "Çağrı", true, 1},
        {"other character name", 55, "Cagri", true, 1},
        {"origins not allowed", 55, "Çağrı", false, 1},
        {"letter count differs from the request", 55, "Çağrı", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContextFixture f;
        f.snapshot.name = c.name;
        const ItemContextReply reply = letterContext(c.requestCount, c.token);
        EXPECT_TRUE(feed(f.mail, list, &reply, &f.snapshot, c.allowOrigins).consumed);
        EXPECT_TRUE(f.mail.unreadLetters.empty());
        EXPECT_EQ(f.mail.contextFailures, 1);
        EXPECT_EQ(f.mail.revision, 0);
    }
}

TEST(EventMailTest, FailedListWithItsContextAnswersTheRequest) {
    ContextFixture f;
    ItemContextReply reply = letterContext(0, 55);
    reply.request[3] = 0;   // the request listed no items
    EXPECT_TRUE(feed(f.mail, result(2, 9), &reply, &f.snapshot, true).consumed);
    EXPECT_EQ(f.mail.statusText, "Could not get the letter list (9)");
    EXPECT_EQ(f.mail.pendingContextTokens[0], 0);
    EXPECT_EQ(f.mail.contextFailures, 0);
    EXPECT_EQ(f.mail.revision, 1);
}

TEST(EventMailTest, ContextContractViolationsThrow) {
    ContextFixture f;
    const ItemContextReply reply = letterContext(1, 55);
    QV_EXPECT_PROTOCOL_ERROR(feed(f.mail, folder(2, {{11}})), protocol::kItemContextMismatch, 0);
    QV_EXPECT_PROTOCOL_ERROR(feed(f.mail, result(1, 3), &reply, &f.snapshot, true), protocol::kItemContextMismatch,
                             0);
    QV_EXPECT_PROTOCOL_ERROR(feed(f.mail, folder(2, {{11}}), &reply, nullptr, true), protocol::kItemContextMismatch,
                             0);
    ItemContextReply trade = reply;
    trade.kind = 6;
    QV_EXPECT_PROTOCOL_ERROR(feed(f.mail, folder(2, {{11}}), &trade, &f.snapshot, true),
                             protocol::kItemContextMismatch, 0);
    EXPECT_TRUE(f.mail.unreadLetters.empty());
    EXPECT_EQ(f.mail.revision, 0);
}

}  // namespace
}  // namespace qv::core

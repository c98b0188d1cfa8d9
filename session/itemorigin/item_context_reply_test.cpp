#include "session/itemorigin/item_context_reply.h"

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "protocol/feature/item_context_mismatch.h"
#include "protocol/feature/send_function.h"
#include "protocol/wire/reader.h"
#include "session/itemorigin/item_context.h"
#include "session/itemorigin/item_origin.h"
#include "session/itemorigin/origin_container.h"

namespace qv::core {
namespace {

using protocol::kItemContextMismatch;

ItemContextReply validReply() {
    ItemContextReply reply;
    reply.kind = 7;
    reply.side = 0;
    reply.sessionValue = 99;
    reply.request = {0x30, 0x02, 0x00};
    return reply;
}

ItemContextEntry entry(std::uint8_t slot, std::int32_t itemId, bool hasOrigin = true) {
    ItemContextEntry e;
    e.slot = slot;
    e.itemId = itemId;
    e.serial = 1000 + slot;
    e.hasOrigin = hasOrigin;
    e.firstText = "maker";
    e.secondText = "2026-01-02";
    return e;
}

std::vector<Item> offer(std::initializer_list<std::uint64_t> numbers) {
    std::vector<Item> items;
    for (std::uint64_t number : numbers) {
        Item item;
        item.id = number;
        items.push_back(item);
    }
    return items;
}

TEST(ItemContextReplyTest, ContractRefusesEachBrokenField) {
    struct Case {
        const char* name;
        void (*breakIt)(ItemContextReply&);
    };
    const Case cases[] = {
        {"kind 5", [](ItemContextReply& r) { r.kind = 5; }},
        {"kind 10", [](ItemContextReply& r) { r.kind = 10; }},
        {"side 2", [](ItemContextReply& r) { r.side = 2; }},
        {"no session", [](ItemContextReply& r) { r.sessionValue = 0; }},
        {"request value", [](ItemContextReply& r) { r.requestValue = 0x10000; }},
        {"short request", [](ItemContextReply& r) { r.request.resize(2); }},
        {"long request", [](ItemContextReply& r) { r.request.resize(16385); }},
    };
    validReply().checkContract();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemContextReply reply = validReply();
        c.breakIt(reply);
        QV_EXPECT_PROTOCOL_ERROR(reply.checkContract(), kItemContextMismatch, 0);
    }
}

TEST(ItemContextReplyTest, ApplyBindsOriginsToTheNamedSlots) {
    ItemContext context;
    std::vector<Item> items = offer({150, 0, 260});
    ItemContextReply reply = validReply();
    reply.side = 1;
    reply.entries = {entry(0, 150), entry(2, 260, false)};
    ItemValues container(items);
    reply.applyTo(context, container);

    ASSERT_NE(items[0].origin, nullptr);
    EXPECT_EQ(items[0].origin->itemId, 150);
    EXPECT_EQ(items[0].origin->serial, 1000);
    EXPECT_EQ(items[0].origin->firstText, "maker");
    EXPECT_TRUE(items[0].origin->live());
    EXPECT_EQ(items[2].origin, nullptr);
    EXPECT_NE(context.owner(1, 0), nullptr);
    EXPECT_EQ(context.owner(1, 2), nullptr);
    EXPECT_EQ(context.owner(0, 0), nullptr);
}

TEST(ItemContextReplyTest, ReplaceAllWithAnEmptyContainerOnlyClearsTheSide) {
    ItemContext context;
    const auto earlier = context.bind(0, 3);
    std::vector<Item> items;
    ItemContextReply reply = validReply();
    reply.replaceAll = true;
    ItemValues container(items);
    reply.applyTo(context, container);
    EXPECT_FALSE(earlier->alive.load());
    for (int slot = 0; slot < ItemContext::kSlots; ++slot) EXPECT_EQ(context.owner(0, slot), nullptr);
}

TEST(ItemContextReplyTest, RefusedRepliesLeaveItemsAndTableUnchanged) {
    struct Case {
        const char* name;
        bool replaceAll;
        std::vector<ItemContextEntry> entries;
    };
    const Case cases[] = {
        {"slot beyond count", false, {entry(0, 150), entry(3, 150)}},
        {"slot 42", false, {entry(42, 150)}},
        {"item number differs", false, {entry(0, 150), entry(2, 261)}},
        {"replace all omits an item", true, {entry(0, 150)}},
        {"replace all marks an empty index", true, {entry(0, 150), entry(1, 0), entry(2, 260)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemContext context;
        const auto bound = context.bind(0, 0);
        std::vector<Item> items = offer({150, 0, 260});
        auto kept = std::make_shared<ItemOriginData>();
        items[2].origin = kept;
        ItemContextReply reply = validReply();
        reply.replaceAll = c.replaceAll;
        reply.entries = c.entries;
        ItemValues container(items);
        QV_EXPECT_PROTOCOL_ERROR(reply.applyTo(context, container), kItemContextMismatch, 0);
        EXPECT_EQ(context.owner(0, 0), bound);
        EXPECT_TRUE(bound->alive.load());
        EXPECT_EQ(items[0].origin, nullptr);
        EXPECT_EQ(items[2].origin, kept);
    }
}

TEST(ItemContextReplyTest, SharedItemsAreReplacedNotChanged) {
    ItemContext context;
    auto original = std::make_shared<Item>();
    original->id = 150;
    std::array<std::shared_ptr<const Item>, 12> stall{};
    stall[4] = original;
    ItemContextReply reply = validReply();
    reply.entries = {entry(4, 150)};
    SharedItems container(stall);
    reply.applyTo(context, container);
    EXPECT_EQ(original->origin, nullptr);
    ASSERT_NE(stall[4]->origin, nullptr);
    EXPECT_EQ(stall[4]->id, 150u);
}

ItemContextReply letterReply(std::uint8_t count) {
    ItemContextReply reply = validReply();
    reply.kind = ItemContextReply::kLetterKind;
    reply.request = {0x6A, 0x02, 0x00, 0x01, count};
    return reply;
}

TEST(ItemContextReplyTest, LetterCheckMatchesEntriesToLetters) {
    const std::vector<LetterItemRef> letters = {{11, 150}, {12, 0}, {13, 260}};
    ItemContextReply reply = letterReply(3);
    ItemContextEntry first = entry(0, 150);
    first.uid = 11;
    ItemContextEntry third = entry(2, 260);
    third.uid = 13;
    reply.entries = {first, third};
    reply.checkLetters(letters);

    struct Case {
        const char* name;
        std::vector<LetterItemRef> letters;
        std::vector<ItemContextEntry> entries;
        std::uint8_t count;
    };
    ItemContextEntry wrongUid = third;
    wrongUid.uid = 12;
    const Case refused[] = {
        {"two letters share an id", {{11, 150}, {11, 0}, {13, 260}}, {first, third}, 3},
        {"letter id zero", {{0, 0}, {12, 0}, {13, 260}}, {third}, 3},
        {"count differs from the request", letters, {first, third}, 2},
        {"uid differs", letters, {first, wrongUid}, 3},
        {"item without entry", letters, {first}, 3},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        ItemContextReply bad = letterReply(c.count);
        bad.entries = c.entries;
        QV_EXPECT_PROTOCOL_ERROR(bad.checkLetters(c.letters), kItemContextMismatch, 0);
    }
}

TEST(ItemContextReplyTest, LetterRequestWithoutListMustCarryNothing) {
    const std::vector<LetterItemRef> one = {{11, 0}};
    // A flag other than 1, and a request of three bytes, which has no flag
    // byte at all (its exact allocation makes a read of the fourth byte an
    // overread).
    for (const std::vector<std::uint8_t>& request :
         {std::vector<std::uint8_t>{0x6A, 0x02, 0x00, 0x00, 0x00}, std::vector<std::uint8_t>{0x6A, 0x02, 0x00}}) {
        SCOPED_TRACE(request.size());
        ItemContextReply reply = letterReply(0);
        reply.request = request;
        reply.request.shrink_to_fit();
        reply.checkLetters({});
        QV_EXPECT_PROTOCOL_ERROR(reply.checkLetters(one), kItemContextMismatch, 0);
        reply.entries = {entry(0, 150)};
        QV_EXPECT_PROTOCOL_ERROR(reply.checkLetters({}), kItemContextMismatch, 0);
        reply.entries.clear();
        reply.kind = 8;
        QV_EXPECT_PROTOCOL_ERROR(reply.checkLetters({}), kItemContextMismatch, 0);
    }
}

TEST(ItemContextReplyTest, ReplayNeedsAWholeConsumedRequest) {
    Snapshot snapshot;
    int seenOpcode = -1;
    const PacketAccept readsTwoBytes = [&](int opcode, protocol::Reader& reader, Snapshot&, double) {
        seenOpcode = opcode;
        reader.u8();
        reader.u8();
        return true;
    };
    ItemContextReply reply = validReply();
    replayStoredRequest(reply, readsTwoBytes, snapshot, 5.0);
    EXPECT_EQ(seenOpcode, 0x30);

    reply.request.push_back(0x7F);
    QV_EXPECT_PROTOCOL_ERROR(replayStoredRequest(reply, readsTwoBytes, snapshot, 5.0),
                             "0x30 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0);

    reply.request.clear();
    QV_EXPECT_PROTOCOL_ERROR(replayStoredRequest(reply, readsTwoBytes, snapshot, 5.0), "Eksik protokol paketi.", 0);

    reply.request = {0x30, 0x02, 0x00};
    const SendFunction guard = refusingSend();
    const PacketAccept sends = [&](int opcode, protocol::Reader&, Snapshot&, double) {
        guard({static_cast<std::uint8_t>(opcode), 0x08});
        return true;
    };
    QV_EXPECT_PROTOCOL_ERROR(replayStoredRequest(reply, sends, snapshot, 5.0), kItemContextMismatch, 0);

    const PacketAccept declines = [](int, protocol::Reader&, Snapshot&, double) { return false; };
    QV_EXPECT_PROTOCOL_ERROR(replayStoredRequest(reply, declines, snapshot, 5.0), kItemContextMismatch, 0);
}

}  // namespace
}  // namespace qv::core

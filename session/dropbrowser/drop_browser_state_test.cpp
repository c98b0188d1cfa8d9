#include "session/dropbrowser/drop_browser_state.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/services/reply_seed_test_support.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "testing/support/seeds.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Row {
    std::uint32_t id;
    std::string name;
    std::uint16_t valueA = 1;
    std::uint16_t valueB = 100;
    std::uint8_t grade = 0;
};

struct PageSpec {
    std::uint8_t version = 1;
    std::uint8_t slot = 0;
    std::uint8_t kind = 1;
    std::uint32_t queryId = 7;
    std::uint32_t dataVersion = 3;
    std::uint8_t busy = 0;
    std::uint32_t filter = 0;
    std::uint16_t start = 0;
    std::uint16_t total = 0;
    std::vector<Row> rows;
    int rowCount = -1;  // -1: the number of rows
};

// The page body as the item search handler hands it over: after 0xE9 0xF3 0x0B.
Bytes page(const PageSpec& spec) {
    protocol::Writer writer;
    writer.u8(spec.version).u8(spec.slot).u8(spec.kind).u32(spec.queryId).u32(spec.dataVersion).u8(spec.busy);
    writer.u32(spec.filter).u16(spec.start).u16(spec.total);
    writer.u8(static_cast<std::uint8_t>(spec.rowCount < 0 ? spec.rows.size() : spec.rowCount));
    for (const Row& row : spec.rows) {
        writer.u32(row.id).u16(row.valueA).u16(row.valueB).u8(row.grade).writeString16(row.name);
    }
    return writer.take();
}

void read(DropBrowserState& state, Bytes bytes) {
    protocol::Reader reader(std::move(bytes));
    state.readPage(reader);
}

std::vector<Row> items(std::uint32_t first, std::size_t count) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back({first + static_cast<std::uint32_t>(i), "Kılıç"});
    return rows;
}

// A state whose slot waits for the query with that id.
void waiting(DropBrowserState& state, std::size_t slot = 0, std::uint32_t queryId = 7, int kind = 1, int start = 0,
             std::string text = "kılıç") {
    state.queries[slot] = DropQuery{static_cast<std::uint8_t>(kind), 0, start, std::move(text), 0, 0};
    state.slots[slot].pending = true;
    state.slots[slot].queryId = queryId;
    state.slots[slot].kind = kind;
}

TEST(DropBrowserStateTest, PageFillsTheSlotThatAskedForIt) {
    {
        PageSpec monsters;
        monsters.kind = 0;
        monsters.total = 2;
        monsters.rows = {{70, "Kurt"}, {71, ""}};
        test::seedReply("feature_replies_d", "drop-monsters", 1, page(monsters));
        PageSpec itemsPage;
        itemsPage.total = 1;
        itemsPage.rows = items(100000001, 1);
        test::seedReply("feature_replies_d", "drop-items", 4, page(itemsPage));
        PageSpec busyPage;
        busyPage.busy = 1;
        test::seedReply("feature_replies_d", "drop-busy", 4, page(busyPage));
    }
    DropBrowserState state;
    waiting(state, 1, 42, 1, 10);
    PageSpec spec;
    spec.slot = 1;
    spec.queryId = 42;
    spec.start = 10;
    spec.total = 12;
    // "Kalkan" with a Windows-1254 "ş" in "Taşı".
    spec.rows = {{100000001, "Kalkan", 5, 10000, 7}, {100000002, "Ta\xFE\xFD"}};
    read(state, page(spec));

    const DropPage& slot = state.slots[1];
    EXPECT_FALSE(slot.pending);
    EXPECT_FALSE(slot.retry);
    EXPECT_EQ(slot.statusText, "");
    EXPECT_EQ(slot.queryId, 42u);
    EXPECT_EQ(slot.start, 10);
    EXPECT_EQ(slot.total, 12);
    ASSERT_EQ(slot.rows.size(), 2u);
    EXPECT_EQ(slot.rows[0].name, "Kalkan");
    EXPECT_EQ(slot.rows[0].valueB, 10000);
    EXPECT_EQ(slot.rows[0].grade, 7);
    EXPECT_EQ(slot.rows[1].name, "Taşı");
    ASSERT_EQ(state.cache.size(), 1u);
    EXPECT_EQ(state.cache.back().query.text, "kılıç");
    EXPECT_FALSE(state.slots[0].pending);
}

TEST(DropBrowserStateTest, NamelessRowsAreNamedByIdAndKind) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t id;
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, 70, "", "Monster #70"},
        {2, 65535, " \t ", "Monster #65535"},
        {1, 100000000, "", "Item #100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        DropBrowserState state;
    waiting(state, 0, 7, c.kind);
        PageSpec spec;
        spec.kind = c.kind;
        spec.total = 1;
        spec.rows = {{c.id, c.name}};
        read(state, page(spec));
        ASSERT_EQ(state.slots[0].rows.size(), 1u);
        EXPECT_EQ(state.slots[0].rows[0].name, c.expected);
    }
}

TEST(DropBrowserStateTest, MalformedPagesChangeNothing) {
    struct Case {
        const char* what;
        PageSpec spec;
        const char* error;
    };
    auto base = [](std::uint8_t kind, std::vector<Row> rows, std::uint16_t total) {
        PageSpec spec;
        spec.kind = kind;
        spec.rows = std::move(rows);
        spec.total = total;
        return spec;
    };
    PageSpec version = base(1, {}, 0);
    version.version = 2;
    PageSpec slot = base(1, {}, 0);
    slot.slot = 2;
    PageSpec busy = base(1, {}, 0);
    busy.busy = 2;
    PageSpec startAboveTotal = base(1, {}, 3);
    startAboveTotal.start = 4;
    PageSpec tooManyForWindow = base(1, items(100000001, 3), 5);
    tooManyForWindow.start = 3;
    Row heavy{100000001, "Yay", 1, 10001, 0};
    Row graded{100000001, "Yay", 1, 1, 8};
    const std::vector<Case> cases = {
        {"layout version 2", version, "Drop browser version"},
        {"slot 2", slot, "Drop browser bounds"},
        {"kind 3", base(3, {}, 0), "Drop browser bounds"},
        {"busy 2", busy, "Drop browser bounds"},
        {"start above total", startAboveTotal, "Drop browser bounds"},
        {"10 rows, total 9", base(1, items(100000001, 10), 9), "Drop browser bounds"},
        {"11 rows", base(1, items(100000001, 11), 11), "Drop browser bounds"},
        {"more rows than total minus start", tooManyForWindow, "Drop browser bounds"},
        {"monster id 70000", base(0, {{70000, "Ejder"}}, 1), "Drop browser row"},
        {"item id 99999999", base(1, {{99999999, "Yay"}}, 1), "Drop browser row"},
        {"id 0", base(0, {{0, "Kurt"}}, 1), "Drop browser row"},
        {"valueB above 10000", base(1, {heavy}, 1), "Drop browser row"},
        {"grade above 7", base(1, {graded}, 1), "Drop browser row"},
        {"repeated id", base(0, {{5, "Kurt"}, {5, "Kurt"}}, 2), "Drop browser row"},
        {"name above 128 bytes", base(1, {{100000001, std::string(129, 'a')}}, 1),
         "Invalid text length; the protocol may not match."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropBrowserState state;
    waiting(state, 0, 7, c.spec.kind);
        QV_EXPECT_PROTOCOL_ERROR(read(state, page(c.spec)), c.error, 0);
        EXPECT_TRUE(state.slots[0].pending);
        EXPECT_TRUE(state.slots[0].rows.empty());
        EXPECT_TRUE(state.cache.empty());
    }

    DropBrowserState state;
    waiting(state);
    Bytes trailing = page(base(1, items(100000001, 1), 1));
    trailing.push_back(0);
    QV_EXPECT_PROTOCOL_ERROR(read(state, trailing), "0x01 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0);
    Bytes cut = page(base(1, items(100000001, 2), 2));
    cut.resize(cut.size() - 3);
    QV_EXPECT_PROTOCOL_ERROR(read(state, cut), "Invalid text length; the protocol may not match.", 0);
    EXPECT_TRUE(state.slots[0].pending);
}

TEST(DropBrowserStateTest, UnsolicitedPagesAreDroppedQuietly) {
    PageSpec spec;
    spec.total = 1;
    spec.rows = items(100000001, 1);

    DropBrowserState idle;
    read(idle, page(spec));
    EXPECT_TRUE(idle.slots[0].rows.empty());
    EXPECT_TRUE(idle.cache.empty());

    DropBrowserState other;
    waiting(other, 0, 8);
    read(other, page(spec));
    EXPECT_TRUE(other.slots[0].pending);
    EXPECT_TRUE(other.slots[0].rows.empty());
}

TEST(DropBrowserStateTest, PageThatContradictsItsQueryIsRefused) {
    PageSpec monsters;
    monsters.kind = 0;
    DropBrowserState kind;
    waiting(kind, 0, 7, 1);
    QV_EXPECT_PROTOCOL_ERROR(read(kind, page(monsters)), "Drop browser identity", 0);

    PageSpec filtered;
    filtered.filter = 9;
    DropBrowserState filter;
    waiting(filter);
    QV_EXPECT_PROTOCOL_ERROR(read(filter, page(filtered)), "Drop browser identity", 0);

    // Asked from row 20 of 15 results: the server answers from row 15.
    DropBrowserState clamped;
    waiting(clamped, 0, 7, 1, 20);
    PageSpec atEnd;
    atEnd.total = 15;
    atEnd.start = 15;
    read(clamped, page(atEnd));
    EXPECT_FALSE(clamped.slots[0].pending);
    DropBrowserState shifted;
    waiting(shifted, 0, 7, 1, 20);
    atEnd.start = 10;
    atEnd.rows = items(100000001, 5);
    QV_EXPECT_PROTOCOL_ERROR(read(shifted, page(atEnd)), "Drop browser identity", 0);
    EXPECT_TRUE(shifted.slots[0].pending);
}

TEST(DropBrowserStateTest, BusyPageAsksToRetryAndKeepsTheRows) {
    DropBrowserState state;
    waiting(state);
    PageSpec first;
    first.total = 2;
    first.rows = items(100000001, 2);
    read(state, page(first));

    state.slots[0].pending = true;
    state.slots[0].queryId = 8;
    PageSpec busy;
    busy.queryId = 8;
    busy.busy = 1;
    read(state, page(busy));
    EXPECT_FALSE(state.slots[0].pending);
    EXPECT_TRUE(state.slots[0].retry);
    EXPECT_EQ(state.slots[0].statusText, "Biraz bekleyip tekrar ara");
    EXPECT_EQ(state.slots[0].rows.size(), 2u);
    EXPECT_EQ(state.cache.size(), 1u);
}

TEST(DropBrowserStateTest, CacheKeepsTheNewest24DistinctQueries) {
    DropBrowserState state;
    auto search = [&](std::uint32_t queryId, const std::string& text, std::uint32_t dataVersion = 3) {
        state.queries[0] = DropQuery{1, 0, 0, text, 0, 0};
        state.slots[0].pending = true;
        state.slots[0].queryId = queryId;
        state.slots[0].kind = 1;
        PageSpec spec;
        spec.queryId = queryId;
        spec.dataVersion = dataVersion;
        read(state, page(spec));
    };
    for (std::uint32_t i = 0; i < 25; ++i) search(i + 1, "sorgu " + std::to_string(i));
    ASSERT_EQ(state.cache.size(), 24u);
    EXPECT_EQ(state.cache.front().query.text, "sorgu 1");
    EXPECT_EQ(state.cache.back().query.text, "sorgu 24");

    search(100, "sorgu 5");
    ASSERT_EQ(state.cache.size(), 24u);
    EXPECT_EQ(state.cache.back().query.text, "sorgu 5");
    EXPECT_EQ(state.cache.back().page.queryId, 100u);
    EXPECT_EQ(std::count_if(state.cache.begin(), state.cache.end(),
                            [](const auto& cached) { return cached.query.text == "sorgu 5"; }),
              1);

    search(101, "yeni veri", 4);
    ASSERT_EQ(state.cache.size(), 1u);
    EXPECT_EQ(state.cache.front().page.dataVersion, 4u);
}

}  // namespace
}  // namespace qv::core

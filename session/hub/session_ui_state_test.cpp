#include "session/hub/session_ui_state.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "assets/items/item_catalog.h"
#include "assets/items/item_catalog_test_support.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/hub/inbound_routes.h"
#include "testing/fixtures/item_tables.h"
#include "testing/packets/packet_checks.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using protocol::Writer;

constexpr std::int32_t kOwnId = 42;
constexpr std::int32_t kTownZone = 21;
constexpr std::int32_t kSiegeZone = 30;
constexpr std::int32_t kDungeonZone = 105;

class SessionUiStateTest : public ::testing::Test {
protected:
    SessionUiStateTest() : hub([this](const Bytes& bytes) { sent.push_back(bytes); }) {
        snapshot.id = kOwnId;
        snapshot.zone = kTownZone;
        snapshot.name = "Ay\u015Fe";
        snapshot.inWorld = true;
    }

    bool offer(Bytes packet, double serverTime = 5.0) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        return hub.accept(opcode, reader, snapshot, serverTime);
    }

    std::vector<Bytes> sent;
    SessionUiState hub;
    Snapshot snapshot;
};

// What tells that a packet reached a state: its revision, or what stands in
// for one where the state keeps none.
struct Probe {
    const char* state;
    std::function<std::int64_t(SessionUiState&)> read;
};

// `sent` is what the hub's send function was given.
std::vector<Probe> probes(const std::vector<Bytes>& sent) {
    return {
        {"tradeRefusal",
         [&sent](SessionUiState&) {
             return static_cast<std::int64_t>(std::count(sent.begin(), sent.end(), Bytes{0x30, 0x08}));
         }},
        {"ruduzeravu", [](SessionUiState& h) { return std::int64_t{h.ruduzeravu.event.revision}; }},
        {"challenge", [](SessionUiState& h) { return static_cast<std::int64_t>(h.challenge.revision); }},
        {"clanSymbol", [](SessionUiState& h) { return std::int64_t{h.clanSymbol.revision}; }},
        {"castleSiegeTimer", [](SessionUiState& h) { return static_cast<std::int64_t>(h.castleSiegeTimer.revision); }},
        {"dungeonScore", [](SessionUiState& h) { return std::int64_t{h.dungeonScore.revision}; }},
        {"castleSiegeScore", [](SessionUiState& h) { return std::int64_t{h.castleSiegeScore.revision}; }},
        {"fgwRank", [](SessionUiState& h) { return std::int64_t{h.fgwRank.serial}; }},
        {"dailyRank", [](SessionUiState& h) { return std::int64_t{h.dailyRank.serialCounter}; }},
        {"dailyQuests", [](SessionUiState& h) { return std::int64_t{h.dailyQuests.revision}; }},
        {"dailyReward", [](SessionUiState& h) { return std::int64_t{h.dailyReward.revision}; }},
        {"battlePass", [](SessionUiState& h) { return h.battlePass.season.revision; }},
        {"crossExchange", [](SessionUiState& h) { return std::int64_t{h.crossExchange.revision}; }},
        {"combatOptions", [](SessionUiState& h) { return std::int64_t{h.combatOptions.revision}; }},
        {"eventMail", [](SessionUiState& h) { return std::int64_t{h.eventMail.revision}; }},
        {"collectionRace",
         [](SessionUiState& h) {
             return static_cast<std::int64_t>(h.collectionRace.race.rewardListRevision) +
                    (std::int64_t{h.collectionRace.race.revision} << 20);
         }},
        {"achievement", [](SessionUiState& h) { return std::int64_t{h.achievement.revision}; }},
        {"character",
         [](SessionUiState& h) {
             return static_cast<std::int64_t>(h.character.revision) + (std::int64_t{h.character.questAnswered} << 40) +
                    (static_cast<std::int64_t>(h.character.statusText.size()) << 20);
         }},
        {"bank", [](SessionUiState& h) { return h.bank.revision; }},
        {"chaotic", [](SessionUiState& h) { return static_cast<std::int64_t>(h.chaotic.revision); }},
        {"cape", [](SessionUiState& h) { return static_cast<std::int64_t>(h.cape.statusText.size()); }},
        {"anvil", [](SessionUiState& h) { return std::int64_t{h.anvil.pendingKind}; }},
        {"autoLoot",
         [](SessionUiState& h) {
             return static_cast<std::int64_t>(h.autoLoot.boxes.size()) + (std::int64_t{h.autoLoot.openBox && h.autoLoot.openBox->itemIds} << 40) +
                    (static_cast<std::int64_t>(h.autoLoot.statusText.size()) << 20);
         }},
    };
}

std::vector<std::int64_t> readAll(SessionUiState& hub, const std::vector<Probe>& all) {
    std::vector<std::int64_t> values;
    for (const Probe& probe : all) values.push_back(probe.read(hub));
    return values;
}

struct Route {
    const char* state;
    std::function<void(SessionUiState&, Snapshot&)> prepare;
    std::function<Bytes()> packet;
};

// The rows whose state reads a packet without consuming it.
bool observedOnly(const std::string& row) {
    return row == "character/clanNotice";
}

// The rows that take their packet and change nothing.
bool takenWithoutEffect(const std::string& row) {
    return row == "skillPreset/echo";
}

std::vector<Route> routes() {
    const auto nothing = [](SessionUiState&, Snapshot&) {};
    return {
        {"ruduzeravu", nothing,
         [] {
             Writer w;
             w.u8(0xE9).u8(0xE0).u8(2).u8(0).u8(0).u32(60).u16(1).u16(2).u16(3).u16(4);
             return w.take();
         }},
        {"challenge", nothing,
         [] {
             Writer w;
             w.u8(0x75).u8(1).writeString8("Ayla");
             return w.take();
         }},
        {"clanSymbol",
         [](SessionUiState& h, Snapshot&) {
             ClanSymbolEntry& entry = h.clanSymbol.entries[5];
             entry.clanId = 5;
             entry.requestedVersion = 3;
             entry.pending = true;
         },
         [] {
             Writer w;
             w.u8(0x3C).u8(0x23).u16(1).u16(1).u16(5).u16(3).u16(3).bytes("img");
             return w.take();
         }},
        {"castleSiegeTimer", [](SessionUiState&, Snapshot& s) { s.zone = kSiegeZone; },
         [] {
             Writer w;
             w.u8(0xE9).u8(0xE1).u8(0).u32(900).writeString8("Kartallar").u8(2).u32(77);
             return w.take();
         }},
        {"dungeonScore", [](SessionUiState&, Snapshot& s) { s.zone = kDungeonZone; },
         [] {
             Writer w;
             w.u8(0xE9).u8(0xD2).u8(0).writeString16("Mavi").u16(1).writeString16("Kırmızı").u16(2).u64(60);
             return w.take();
         }},
        {"castleSiegeScore", [](SessionUiState&, Snapshot& s) { s.zone = kSiegeZone; },
         [] {
             Writer w;
             w.u8(0x6D).u8(5).u8(2).u16(1);
             w.u16(9).u16(7).writeString16("Kartallar").u8(0xEE).u16(300).u8(0xEE).u8(1);
             return w.take();
         }},
        {"skillPreset/echo", nothing, [] { return Bytes{0x79, 0x02, 0x00, 0x00}; }},
        {"fgwRank", [](SessionUiState& h, Snapshot&) { h.fgwRank.board = FgwRankState::kFgwBoard; },
         [] {
             Writer w;
             w.u8(0x80).u8(2).u16(0).u16(0).u32(70000).u32(3000);
             return w.take();
         }},
        {"dailyRank", [](SessionUiState& h, Snapshot&) { h.dailyRank.requestedType = 3; },
         [] {
             Writer w;
             w.u8(0xC2).u8(0x01).u8(3).u32(1234).u32(99).u16(1).writeString8("1. Ayla 900");
             return w.take();
         }},
        {"dailyQuests", nothing,
         [] {
             Writer w;
             w.u8(0xE9).u8(0xD3).u8(4);   // the daily reset
             return w.take();
         }},
        {"dailyReward",
         [](SessionUiState& h, Snapshot&) {
             h.dailyReward.dailyLoaded = true;
             h.dailyReward.pendingClaim = 0;
         },
         [] {
             Writer w;
             w.u8(0xE9).u8(0xE8).u8(3);   // the claim failed
             return w.take();
         }},
        {"battlePass", [](SessionUiState& h, Snapshot&) { h.battlePass.pendingOpen = 41; },
         [] {
             Writer w;
             w.u8(0xE9).u8(0x9B).u8(1).u8(2).u16(kOwnId).u16(kTownZone).writeString16("Ay\xFE" "e").u32(41).u8(3);
             return w.take();
         }},
        {"crossExchange",
         [](SessionUiState& h, Snapshot&) { h.crossExchange.stage = CrossExchangeState::kAwaitingQuote; },
         [] {
             Writer w;
             w.u8(0xE9).u8(0xF1).u8(3).u8(3);   // error: not enough VC
             return w.take();
         }},
        {"combatOptions", [](SessionUiState& h, Snapshot&) { h.combatOptions.requestSerial = 42; },
         [] {
             Writer w;
             w.u8(0xE9).u8(0x9D).u8(1).u8(1).u16(42).u8(1);
             return w.take();
         }},
        {"eventMail", [](SessionUiState& h, Snapshot&) { h.eventMail.pendingRead = 98; },
         [] {
             Writer w;
             w.u8(0x6A).u8(0x06).u8(5).u8(0);   // the letter body is missing
             return w.take();
         }},
        {"collectionRace/rewards", nothing,
         [] {
             Writer w;
             w.u8(0x64).u8(0x0A);
             for (int i = 0; i < 10; ++i) w.u32(i == 0 ? 391010000 : 0).u32(i == 0 ? 2 : 0);
             for (int i = 0; i < 16; ++i) w.u8(0xEE);
             return w.take();
         }},
        {"collectionRace/race", nothing,
         [] {
             Writer w;
             w.u8(0xE9).u8(0xAF).u8(4);   // the race ended
             return w.take();
         }},
        // A pending operation of the player refuses the request for them.
        {"tradeRefusal", [](SessionUiState& h, Snapshot&) { h.bank.pendingOp = 1; },
         [] {
             Writer w;
             w.u8(0x30).u8(0x01).u32(77);
             return w.take();
         }},
        {"achievement",
         [](SessionUiState& h, Snapshot&) {
             h.achievement.definitions.resize(3);
             h.achievement.pendingTitleOp = AchievementState::kSetCoverTitle;
             h.achievement.pendingAchievementId = 5;
             h.achievement.pendingTitleId = 9;
         },
         [] {
             Writer w;
             w.u8(0x99).u8(AchievementState::kSetCoverTitle).u16(5).u16(9).u8(1).u8(0);
             return w.take();
         }},
        // The character state reads the clan notice and leaves it to the clan
        // panel's state, so the hub does not consume it.
        {"character/clanNotice", [](SessionUiState&, Snapshot& s) { s.clan.id = 5; },
         [] {
             Writer w;
             w.u8(0x2E).u8(4).u8(1).writeString16("Clan Notice").writeString16("Toplanti");
             return w.take();
         }},
        {"character/clanRole", [](SessionUiState& h, Snapshot&) { h.character.roleChangePending = true; },
         [] {
             Writer w;
             w.u8(0x58).u8(1).u32(kOwnId).u8(4);
             return w.take();
         }},
        {"character/friends", nothing,
         [] {
             Writer w;
             w.u8(0x49).u8(2).u16(0);   // an empty friend list
             return w.take();
         }},
        {"character/clanData", [](SessionUiState& h, Snapshot&) { h.character.pendingClanRequest = 4; },
         [] { return Bytes{0x3C}; }},   // unreadable clan data: the previous list is kept
        {"character/specialQuests", nothing, [] { return Bytes{0x64, 1, 2, 0, 10, 0, 1, 11, 0, 3}; }},
        {"character/journal", nothing, [] { return Bytes{0xE9, 0xFD, 1, 0, 0, 0}; }},
        {"bank/warehouse", [](SessionUiState& h, Snapshot&) { h.bank.pendingOp = 1; },
         [] {
             Writer w;
             w.u8(0x45).u8(0x01).u8(0x02);
             return w.take();
         }},
        {"bank/vip",
         [](SessionUiState& h, Snapshot&) {
             h.bank.bankOpcode = protocol::op::kVipBank;
             h.bank.pendingOp = 1;
         },
         [] { return Bytes{0x8B, 0x01, 0x02}; }},
        {"bank/remote",
         [](SessionUiState& h, Snapshot&) {
             h.bank.bankOpcode = protocol::op::kRemoteBank;
             h.bank.pendingOp = 3;
         },
         [] { return Bytes{0xD1, 0x03, 0x01}; }},
        {"chaotic",
         [](SessionUiState& h, Snapshot&) {
             h.chaotic.pendingAdd = {700001};
             h.chaotic.requestState = ChaoticState::kAwaitingReply;
             h.chaotic.replyDeadline = 100.0;
         },
         [] {
             Writer w;
             w.u8(0xE9).u8(0xE5).u8(0x03);
             return w.take();
         }},
        {"cape", [](SessionUiState& h, Snapshot&) { h.cape.awaiting = true; },
         [] {
             Writer w;
             w.u8(0x70).u16(static_cast<std::uint16_t>(-2));
             return w.take();
         }},
        {"anvil",
         [](SessionUiState& h, Snapshot& s) {
             h.anvil.pendingKind = AnvilState::kUpgrade;
             h.anvil.replySubOp = 3;
             h.anvil.requestOpen = true;
             h.anvil.requestScene = AnvilScene::of(s);
         },
         [] {
             Writer w;
             w.u8(0x5B).u8(3).u8(AnvilState::kUpgrade).u8(3);   // the upgrade was refused
             return w.take();
         }},
        {"autoLoot/dropped", nothing,
         [] {
             Writer w;
             w.u8(protocol::op::kLootBoxDropped).u32(kOwnId).u32(7001).u8(0);
             return w.take();
         }},
        {"autoLoot/contents",
         [](SessionUiState& h, Snapshot&) {
             h.autoLoot.openBox = std::make_shared<AutoLoot::Bundle>();
             h.autoLoot.openBox->boxId = 7001;
             h.autoLoot.awaiting = true;
         },
         [] {
             Writer w;
             w.u8(protocol::op::kLootBoxContents).u32(7001).u8(1);
             for (int slot = 0; slot < 8; ++slot) w.u32(slot == 0 ? 150 : 0).u16(slot == 0 ? 1 : 0);
             return w.take();
         }},
        {"autoLoot/result", nothing, [] { return Bytes{protocol::op::kLootResult, 4}; }},
    };
}

std::string stateOf(const std::string& row) {
    return row.substr(0, row.find('/'));
}

// Every row of the hub's routing table has a packet here, and that packet
// reaches only the row's state. Shared opcodes are covered by the rows: 0x3C
// 0x23 and 0x64 0x0A would be swallowed by the character state, and 0x5B by
// nobody but the anvil, if the order were wrong.
TEST_F(SessionUiStateTest, EachRowsPacketReachesOnlyItsState) {
    const std::vector<Probe> all = probes(sent);
    const std::vector<Route> table = routes();
    std::vector<std::string> rows;
    for (const InboundRoute& row : inboundRoutes()) {
        if (row.accept != nullptr) rows.emplace_back(row.state);
    }
    std::vector<std::string> covered;
    for (const Route& route : table) covered.emplace_back(route.state);
    EXPECT_EQ(covered, rows) << "one packet per row, in the table's order";

    for (const Route& route : table) {
        SCOPED_TRACE(route.state);
        const std::string state = stateOf(route.state);
        ASSERT_TRUE(takenWithoutEffect(route.state) ||
                    std::any_of(all.begin(), all.end(), [&](const Probe& p) { return state == p.state; }));
        SessionUiState fresh([this](const Bytes& bytes) { sent.push_back(bytes); });
        Snapshot target = snapshot;
        route.prepare(fresh, target);
        // A first packet that nobody takes lets the states follow the owner.
        protocol::Reader warmUp(Bytes{0x01, 0x00});
        warmUp.u8();
        ASSERT_FALSE(fresh.accept(0x01, warmUp, target, 4.0));
        const std::vector<std::int64_t> before = readAll(fresh, all);

        protocol::Reader reader(route.packet());
        const int opcode = reader.u8();
        ASSERT_EQ(fresh.accept(opcode, reader, target, 5.0), !observedOnly(route.state));

        const std::vector<std::int64_t> after = readAll(fresh, all);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].state == state) {
                EXPECT_NE(after[i], before[i]) << all[i].state << " did not take the packet";
            } else {
                EXPECT_EQ(after[i], before[i]) << all[i].state << " changed too";
            }
        }
    }
}

TEST_F(SessionUiStateTest, StateRequestsGoThroughTheHubsSendFunctionOnce) {
    hub.modify([](SessionUiState& h) {
        h.bank.requestVipList(protocol::op::kVipBank, 0, 1.0);
        return 0;
    });
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x8B, 0x01, 0, 0, 0, 0}}));
}

TEST_F(SessionUiStateTest, ConstructionWiresTheServicesAndSwitchesTheBlockListOn) {
    const StateServices* wired[] = {
        hub.cape.services,     hub.npcExchange.services, hub.vazev.services,         hub.zovozar.services,
        hub.envoyMerchant.services, hub.merchant.services, hub.trade.services,       hub.itemLock.services,
        hub.valet.services,    hub.ruduzeravu.services,  hub.character.services,     hub.clanSymbolRegistry.services,
        hub.rightExchange.services, hub.autoLoot.services, hub.pus.services,          hub.anvil.services,
        hub.npcService.services, hub.bank.services,
    };
    for (const StateServices* services : wired) EXPECT_EQ(services, &hub.services);
    EXPECT_EQ(hub.services.log, &hub.gameLog);
    EXPECT_EQ(hub.vazev.npcService, &hub.npcService);

    EXPECT_TRUE(hub.chaotic.enabled);
    EXPECT_EQ(hub.chaotic.revision, 1u);
    EXPECT_EQ(hub.chaotic.listRevision, 1u);
    EXPECT_EQ(hub.chaotic.requestState, ChaoticState::kNoRequest);
}

TEST_F(SessionUiStateTest, CatalogIsNullUntilTheSessionGivesOne) {
    EXPECT_EQ(hub.services.itemCatalog(), nullptr);
    EXPECT_EQ(hub.services.describeItem(150), "150");

    qv::testing::CompactItemTableWriter items;
    items.addItem(150, qv::testing::CompactItemTableWriter::Values{}, "Kalkan", "");
    const test::CatalogFolder folder(items.bytes());
    const std::shared_ptr<const ItemCatalog> catalog = folder.catalog;

    hub.setItemCatalog(catalog);
    EXPECT_EQ(hub.autoLoot.catalog, catalog);
    EXPECT_EQ(hub.services.itemCatalog(), catalog.get());
    EXPECT_EQ(hub.services.describeItems(150, 3), "Kalkan \u00D73");
    EXPECT_EQ(hub.services.describeItem(151), "151");

    // The loot state holds the catalog; the services record reads it there.
    hub.autoLoot.catalog.reset();
    EXPECT_EQ(hub.services.itemCatalog(), nullptr);
}

TEST_F(SessionUiStateTest, AutoUpgradeNoticeBecomesTheLastNoticeAndOneRedLine) {
    hub.autoUpgrade.fail("The Auto Upgrade item is not equipped.");
    EXPECT_EQ(hub.lastNotice, "The Auto Upgrade item is not equipped.");
    const auto lines = hub.gameLog.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "The Auto Upgrade item is not equipped.");
    EXPECT_EQ(lines[0].colour, 0xFFFF3B3Bu);
    EXPECT_EQ(lines[0].kind, GameLog::kSystemKind);
}

TEST_F(SessionUiStateTest, BankAndNpcNoticesAreQueuedUpToTheLimit) {
    hub.npcService.onNotice();
    for (std::size_t i = 0; i < SessionUiState::kMaxNotices; ++i) hub.bank.onNotice();
    const auto notices = hub.takeNotices();
    ASSERT_EQ(notices.size(), SessionUiState::kMaxNotices);
    for (const auto& notice : notices) EXPECT_EQ(notice, (std::pair<int, int>{12000003, -1}));
    EXPECT_TRUE(hub.takeNotices().empty());
}

TEST_F(SessionUiStateTest, StatesBuiltAloneUseTheSilentDefaultRecord) {
    BankState bank([](const Bytes&) {});
    EXPECT_EQ(bank.services, &StateServices::defaults());
    protocol::Reader reader(Bytes{0x45, 0x01, 0x05});
    reader.u8();
    Snapshot alone;
    bank.pendingOp = 1;
    EXPECT_TRUE(bank.accept(0x45, reader, alone, 1.0));
    EXPECT_EQ(bank.statusText, "Bank access/action rejected (5); check permission, distance and bank requirements");

    CapeState cape([](const Bytes&) {});
    EXPECT_EQ(cape.services, &StateServices::defaults());
    EXPECT_EQ(hub.gameLog.lines().size(), 0u);
}

TEST_F(SessionUiStateTest, DispatchOffersPacketsToTheStatesAndStampsTheClock) {
    hub.bank.pendingOp = 1;
    EXPECT_TRUE(offer({0x45, 0x01, 0x02}, 12.5));
    EXPECT_EQ(hub.bank.statusText, "Opening the bank in this zone costs 10,000 Dora");
    EXPECT_EQ(hub.gameLog.serverTime(), 12.5);
    EXPECT_EQ(hub.gameLog.lines().back().text, "Opening the bank in this zone costs 10,000 Dora");
    EXPECT_FALSE(offer({0x01, 0x01}, 13.0));
    EXPECT_EQ(hub.gameLog.serverTime(), 13.0);
}

TEST_F(SessionUiStateTest, CombatOptionChangesAreToldInTheLog) {
    hub.combatOptions.requestSerial = 42;
    hub.combatOptions.pending = true;
    hub.combatOptions.requestedValue = true;
    EXPECT_TRUE(offer({0xE9, 0x9D, 1, 1, 42, 0, 1}));
    hub.combatOptions.pending = true;
    hub.combatOptions.requestedValue = false;
    EXPECT_TRUE(offer({0xE9, 0x9D, 1, 0, 42, 0, 0}));
    // A reply to another request changes nothing and says nothing.
    EXPECT_TRUE(offer({0xE9, 0x9D, 1, 1, 43, 0, 0}));

    const auto lines = hub.gameLog.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Party teleport blocked.");
    EXPECT_EQ(lines[0].colour, 0xFF6565FFu);
    EXPECT_EQ(lines[0].style, 1);
    EXPECT_EQ(lines[1].text, "TP BLOCK change was rejected.");
    EXPECT_EQ(lines[1].colour, 0xFFFF3B3Bu);
    EXPECT_EQ(lines[1].style, 0);
}

TEST_F(SessionUiStateTest, UnreadableSiegeScoreEndsInTheStatusLineNotTheSession) {
    snapshot.zone = kSiegeZone;
    Writer w;
    w.u8(0x6D).u8(5).u8(2).u16(60);   // more rows than a table holds
    protocol::Reader reader(w.take());
    reader.u8();
    EXPECT_TRUE(hub.accept(0x6D, reader, snapshot, 5.0));
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(hub.statusLine, "Zazoz sıralaması okunamadı. Tekrar aç.");
    EXPECT_EQ(hub.castleSiegeScore.revision, 0);
}

TEST_F(SessionUiStateTest, GalaHotbarOwnerSwitchesTheSnapshotsGalaModeOncePerEntry) {
    snapshot.nation = 2;
    EXPECT_TRUE(offer({0xE9, 0xE0, 11, 1}));
    EXPECT_TRUE(offer({0xE9, 0xE0, 11, 1}));
    EXPECT_TRUE(snapshot.ruduzeravuMode);
    EXPECT_EQ(snapshot.ruduzeravuEntries, 1u);
    EXPECT_EQ(snapshot.ruduzeravuEntryNation, 2u);
    EXPECT_EQ(snapshot.ruduzeravuEntryZone, static_cast<std::uint32_t>(kTownZone));
    EXPECT_TRUE(offer({0xE9, 0xE0, 11, 0}));
    EXPECT_FALSE(snapshot.ruduzeravuMode);
    EXPECT_EQ(snapshot.ruduzeravuEntries, 1u);
}

TEST_F(SessionUiStateTest, ZoneRankingIsDroppedInAnotherZoneAndTheDailyRankingKept) {
    auto data = std::make_shared<ZoneRankState::Data>();
    data->zone = kTownZone;
    hub.zoneRank.current = data;
    auto daily = std::make_shared<const DailyRankState::Data>();
    hub.dailyRank.current = daily;
    EXPECT_FALSE(offer({0x01, 0x00}));
    EXPECT_EQ(hub.zoneRank.current, data);
    snapshot.zone = kSiegeZone;
    EXPECT_FALSE(offer({0x01, 0x00}));
    EXPECT_EQ(hub.zoneRank.current, nullptr);
    EXPECT_EQ(hub.zoneRank.revision, 1u);
    EXPECT_EQ(hub.dailyRank.current, daily);
    // The border-war ranking follows the zone too.
    hub.fgwRank.data = std::make_shared<const FgwRankState::Data>();
    EXPECT_FALSE(offer({0x01, 0x00}));
    EXPECT_NE(hub.fgwRank.data, nullptr);
    snapshot.zone = kTownZone;
    EXPECT_FALSE(offer({0x01, 0x00}));
    EXPECT_EQ(hub.fgwRank.data, nullptr);
    EXPECT_EQ(hub.fgwRank.zone, kTownZone);
}

TEST_F(SessionUiStateTest, TradeRequestsAreRefusedForTheBusyPlayerAndTheRunningDiviv) {
    const Bytes request{0x30, 0x01, 77, 0, 0, 0};
    EXPECT_FALSE(offer(request));   // idle: the request walks on to the trade state's place
    EXPECT_TRUE(sent.empty());

    hub.anvil.pendingKind = AnvilState::kUpgrade;
    EXPECT_TRUE(offer(request));
    hub.anvil.pendingKind = 0;
    hub.valet.running = true;
    EXPECT_TRUE(offer(request));
    hub.valet.pausedAt = 5;   // a paused Diviv lets the request through
    EXPECT_FALSE(offer(request));
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x30, 0x08}, {0x30, 0x08}}));

    hub.modal[0] = true;
    QV_EXPECT_PROTOCOL_ERROR(offer({0x30, 0x01, 77, 0, 0, 0, 1}),
                             "0x30 paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0);
}

TEST_F(SessionUiStateTest, OnlyTheExactPresetEchoIsTakenWithoutEffect) {
    EXPECT_TRUE(offer({0x79, 0x02, 0x00, 0x00}));
    EXPECT_FALSE(offer({0x79, 0x02, 0x00}));
    EXPECT_FALSE(offer({0x79, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_FALSE(offer({0x79, 0x01, 0x00, 0x00}));
}

TEST_F(SessionUiStateTest, SiegeScoresInTheSiegeZoneNoteEveryClanForItsSymbol) {
    const auto score = [] {
        Writer w;
        w.u8(0x6D).u8(5).u8(2).u16(2);
        w.u16(9).u16(7).writeString16("Kartallar").u8(0xEE).u16(300).u8(0xEE).u8(1);
        w.u16(11).u16(3).writeString16("Kurtlar").u8(0xEE).u16(200).u8(0xEE).u8(0);
        return w.take();
    };
    snapshot.zone = kTownZone;
    EXPECT_TRUE(offer(score()));
    EXPECT_TRUE(hub.clanSymbol.entries.empty());
    snapshot.zone = kSiegeZone;
    EXPECT_TRUE(offer(score()));
    ASSERT_EQ(hub.clanSymbol.entries.size(), 2u);
    EXPECT_EQ(hub.clanSymbol.entries.at(9).notedVersion, 7);
    EXPECT_EQ(hub.clanSymbol.entries.at(11).notedVersion, 3);
}

TEST_F(SessionUiStateTest, LettersFollowTheirOwnerWherePetMessagesAreOffered) {
    EXPECT_FALSE(offer({0x01, 0x00}));
    hub.eventMail.unreadLetters.resize(2);
    hub.eventMail.readLetters.resize(1);
    EXPECT_FALSE(offer({0x01, 0x00}));
    EXPECT_EQ(hub.eventMail.unreadLetters.size(), 2u);
    snapshot.zone = kSiegeZone;
    EXPECT_FALSE(offer({0x01, 0x00}));
    EXPECT_TRUE(hub.eventMail.unreadLetters.empty());
    EXPECT_TRUE(hub.eventMail.readLetters.empty());
    EXPECT_EQ(hub.eventMail.ownerZone, kSiegeZone);
    // A packet an earlier step takes never reaches the rebind.
    hub.eventMail.readLetters.resize(1);
    snapshot.zone = kTownZone;
    EXPECT_TRUE(offer({0xE9, 0xE0, 11, 1}));
    EXPECT_EQ(hub.eventMail.readLetters.size(), 1u);
}

TEST_F(SessionUiStateTest, AReplyThatEmptiesTheGeneratorFilterEditSaysSo) {
    const auto awaitReply = [&](std::vector<std::int64_t> add) {
        hub.chaotic.pendingAdd = std::move(add);
        hub.chaotic.requestState = ChaoticState::kAwaitingReply;
        hub.chaotic.replyDeadline = 100.0;
    };
    awaitReply({700001});
    EXPECT_TRUE(offer({0xE9, 0xE5, 0x03}));
    awaitReply({});
    EXPECT_TRUE(offer({0xE9, 0xE5, 0x03}));
    const auto lines = hub.gameLog.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "The whole generator filter list was cleared.");
    EXPECT_EQ(lines[0].colour, 0xFFFFD959u);
}

TEST(SessionUiStateLockTest, ReadersWaitForTheWholePacket) {
    std::atomic<bool> insideDispatch{false};
    bool sendFinished = false;   // written and read under the hub's mutex only
    SessionUiState hub([&](const Bytes&) {
        insideDispatch = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendFinished = true;
    });
    hub.bank.bankOpcode = protocol::op::kRemoteBank;
    hub.bank.pendingOp = 3;
    Snapshot snapshot;
    std::thread dispatch([&] {
        protocol::Reader reader(Bytes{0xD1, 0x03, 0x01});
        reader.u8();
        hub.accept(0xD1, reader, snapshot, 2.0);
    });
    while (!insideDispatch) std::this_thread::yield();
    const auto seen = hub.inspect([&](const SessionUiState& h) {
        return std::tuple(sendFinished, h.bank.pendingOp, h.bank.statusText);
    });
    dispatch.join();
    EXPECT_EQ(seen, std::make_tuple(true, 1, std::string("Completed")));
}

}  // namespace
}  // namespace qv::core

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/party/party_state.h"
#include "testing/packets/packet_checks.h"
#include "testing/support/seeds.h"
#include "world/session/world_session.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using protocol::ProtocolError;
using protocol::Writer;
using Events = std::vector<std::vector<std::int32_t>>;

constexpr std::int32_t kOwnId = 4711;

// A session in the world with no connection: anything it would send fails
// with "The world session did not start.", which tells a test that a send
// was attempted.
// Every packet a test offers seeds the world packet fuzzer (a length-framed
// sequence of one).
void seed(const Bytes& packet) {
    static int count = 0;
    std::string framed{static_cast<char>(packet.size() & 0xFF), static_cast<char>(packet.size() >> 8)};
    framed.append(packet.begin(), packet.end());
    qv::testing::writeSeed("world_packets", "packet-" + std::to_string(count++), framed);
}

struct LiveWorld {
    LiveWorld() : session(nullptr, "kaan42", net::Characters{}) {
        Snapshot me;
        me.id = kOwnId;
        me.name = "Kaan";
        me.zone = 21;
        me.nation = 1;
        me.hp = 100;
        me.maxHp = 100;
        me.mp = 50;
        me.maxMp = 50;
        session.setLiveSnapshot(me);
        session.markGameStarted();
        session.clock = [this] { return now; };
        session.millis = [this] { return nowMs; };
    }

    void offer(Bytes packet) {
        seed(packet);
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        session.processWorldPacket(opcode, reader);
    }

    Snapshot live() { return *session.publishCurrent(); }

    Events events() {
        Events all;
        std::vector<std::int32_t> event;
        while (session.popCombatEvent(event)) all.push_back(event);
        return all;
    }

    double now = 10.0;
    std::int64_t nowMs = 10000;
    WorldSession session;
};

class WorldPacketsTest : public ::testing::Test, public LiveWorld {};


Bytes le16(std::uint8_t opcode, std::initializer_list<std::uint16_t> values) {
    Writer w;
    w.u8(opcode);
    for (const std::uint16_t value : values) w.u16(value);
    return w.take();
}

struct SwitchCase {
    const char* name;
    std::function<void(WorldSession&)> prepare;
    Bytes packet;
    std::function<void(const Snapshot&)> check;
    Events events;
};

TEST_F(WorldPacketsTest, SessionSwitchOpcodes) {
    const auto nothing = [](WorldSession&) {};
    const SwitchCase cases[] = {
        {"own HP loss", nothing, le16(0x17, {100, 60}), [](const Snapshot& s) { EXPECT_EQ(s.hp, 60); },
         {{23, -1, 40}}},
        {"own HP zero kills", nothing, le16(0x17, {100, 0}),
         [](const Snapshot& s) {
             EXPECT_TRUE(s.dead);
             EXPECT_EQ(s.hp, 0);
             EXPECT_EQ(s.stateWord, 0);
         },
         {{23, -1, 100}}},
        {"own MP", nothing, le16(0x18, {80, 70}),
         [](const Snapshot& s) {
             EXPECT_EQ(s.mp, 70);
             EXPECT_EQ(s.maxMp, 80);
         },
         {{24, 20}}},
        {"skill point of the tree", nothing, Bytes{0x32, 6, 0},
         [](const Snapshot& s) { EXPECT_EQ(s.skillPoints[6], 0u); }, {{50, 6, 0, 0, 0}}},
        {"skill point outside 5..8", nothing, Bytes{0x32, 4, 3},
         [](const Snapshot& s) { EXPECT_EQ(s.skillPoints[4], 0u); }, {}},
        {"stealth detection", nothing, Bytes{0x60, 1, 0x22, 0x00},
         [](const Snapshot& s) { EXPECT_EQ(s.stateWord, 0x22); }, {}},
        {"revival with its confirmation", nothing, Bytes{0x12, 0x10, 0x27, 0x20, 0x4E, 0x64, 0x00, 0x01},
         [](const Snapshot& s) {
             EXPECT_FLOAT_EQ(s.x, 1000.0f);
             EXPECT_FLOAT_EQ(s.z, 2000.0f);
             EXPECT_FLOAT_EQ(s.y, 10.0f);
             EXPECT_EQ(s.positionRevision, 1u);
             EXPECT_EQ(s.warpRevision, 1u);
         },
         {{288, kOwnId}}},
        {"warp", nothing, le16(0x1E, {1000, 2000, 0}),
         [](const Snapshot& s) {
             EXPECT_FLOAT_EQ(s.x, 100.0f);
             EXPECT_EQ(s.forcedWarpRevision, -1);
             EXPECT_EQ(s.confirmedWarpRevision, -1);
         },
         {{288, kOwnId}}},
        {"warp the Diviv marks",
         [](WorldSession& w) {
             w.state.valet.running = true;
             w.state.valet.alarmValue = 77;
         },
         le16(0x1E, {1000, 2000, 0xFFFE}),
         [](const Snapshot& s) {
             EXPECT_EQ(s.forcedWarpRevision, 1);
             EXPECT_EQ(s.forcedWarpTag, 77);
         },
         {{288, kOwnId}}},
        {"own state kind 7", nothing, Bytes{0x29, 0x67, 0x12, 0, 0, 7, 9, 0, 0, 0},
         [](const Snapshot& s) { EXPECT_EQ(s.stateValue7, 9u); }, {{41, kOwnId, 7, 9}}},
        {"own state kind 1 counts", nothing, Bytes{0x29, 0x67, 0x12, 0, 0, 1, 2, 0, 0, 0},
         [](const Snapshot& s) {
             EXPECT_EQ(s.stateValue1, 2u);
             EXPECT_EQ(s.stateValue1Revision, 1u);
         },
         {}},
        {"region flags of the own id", nothing, Bytes{0x87, 1, 0, 0x67, 0x12, 0, 0},
         [](const Snapshot& s) {
             EXPECT_TRUE(s.profileFlagA);
             EXPECT_EQ(s.itemsRevision, 1u);
         },
         {}},
        {"skill effect 9 of another skill", nothing, Bytes{0x31, 9, 1, 0, 0, 0}, [](const Snapshot&) {}, {}},
        {"skill effect 9 of the tracked skill", nothing, Bytes{0x31, 9, 0xC1, 0x33, 0x07, 0x00}, [](const Snapshot&) {},
         {{49, 9, 472001, kOwnId}}},
        {"ground effect", nothing, Bytes{0x33, 0x08, 1, 0x05, 0x00}, [](const Snapshot&) {}, {{307, 5, 1}}},
        {"other player moving", nothing, Bytes{0x06, 1, 0, 0, 0, 0x10, 0x27, 0x20, 0x4E, 0, 0, 0x1E, 0, 1},
         [](const Snapshot&) {}, {{6, 1}}},
        {"own death", nothing, Bytes{0x11, 0x67, 0x12, 0, 0},
         [](const Snapshot& s) {
             EXPECT_TRUE(s.dead);
             EXPECT_EQ(s.hp, 0);
         },
         {{17, kOwnId}}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        LiveWorld fresh;
        c.prepare(fresh.session);
        fresh.offer(c.packet);
        c.check(fresh.live());
        EXPECT_EQ(fresh.events(), c.events);
    }
}

TEST_F(WorldPacketsTest, MalformedPacketsNameThePacketAndThePlace) {
    struct Case {
        Bytes packet;
        std::string text;
    };
    const Case cases[] = {
        {Bytes(15, 0x06), "Dünya paketi 0x06 (byte 1/15): Invalid movement packet length: 14"},
        {le16(0x17, {0xFFFF, 10}), "Dünya paketi 0x17 (byte 5/5): The server sent an invalid HP/MP value."},
        {Bytes{0x60, 2, 0, 0}, "Dünya paketi 0x60 (byte 4/4): Invalid stealth detection mode."},
        {Bytes{0x12, 0, 0, 0, 0, 0, 0, 2}, "Dünya paketi 0x12 (byte 8/8): Invalid revive confirmation."},
        {Bytes{0x12, 0, 0, 0, 0, 0, 0, 1, 1},
         "Dünya paketi 0x12 (byte 7/9): 0x12 paketinde 2 ek byte var; bu alanlar henüz çözümlenmedi."},
        {Bytes{0x29, 1, 0, 0, 0, 1, 1}, "Dünya paketi 0x29 (byte 7/7): The short GM visibility answer does not match "
                                        "the session owner"},
        {Bytes{0x27, 0x02}, "Dünya paketi 0x27 (byte 2/2): Unexpected zone load confirmation."},
        {Bytes{0x27, 0x03, 1}, "Dünya paketi 0x27 (byte 2/3): Invalid zone change length: 1"},
        {Bytes{0x27, 0x03, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "Dünya paketi 0x27 (byte 15/15): This zone is not available yet: 3"},
        {Bytes{0x27, 0x03, 21, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0},
         "Dünya paketi 0x27 (byte 15/15): The server target is outside the map."},
        {Bytes{0x4B, 0x03}, "Dünya paketi 0x4B (byte 2/2): Invalid gate list."},
        {Bytes{0x4B, 0x01, 0x01, 0x02}, "Dünya paketi 0x4B (byte 4/4): Gate list too long."},
        {Bytes{0xE9, 0xD0, 3, 0, 1, 0, 2, 0, 3}, "Dünya paketi 0xE9/0xD0 (byte 4/9): Invalid Anti-AFK list."},
        {Bytes{0x22, 1, 0, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "Dünya paketi 0x22 (byte 28/28): Invalid target HP."},
    };
    for (const Case& c : cases) {
        QV_EXPECT_PROTOCOL_ERROR(offer(c.packet), c.text, 0);
    }
}

TEST_F(WorldPacketsTest, AZoneChangeReadsWholeBeforeItMovesTheCharacter) {
    offer({0x27, 0x03, 22, 0, 0, 0, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0, 0, 0});
    Snapshot moved = live();
    EXPECT_EQ(moved.zone, 22);
    EXPECT_FLOAT_EQ(moved.x, 500.0f);
    EXPECT_EQ(moved.positionRevision, 1u);
    EXPECT_EQ(session.loadPhase(), ZoneTransfer::kLoading);
    // A refused change moves nothing.
    EXPECT_THROW(offer({0x27, 0x03, 22, 0, 0, 0, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0, 0}), ProtocolError);
    EXPECT_EQ(live().positionRevision, 1u);
    // Kinds other than 2 and 3 are taken without reading further.
    offer({0x27, 0x04, 1, 2, 3});
}

TEST_F(WorldPacketsTest, AZoneChangeDuringALoadSkipsTheNextConfirmation) {
    const Bytes change{0x27, 0x03, 22, 0, 0, 0, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0, 0, 0};
    offer(change);
    {
        std::lock_guard lock(session.zoneMutex);
        session.zoneTransfer.loadPhase = ZoneTransfer::kLoaded;
    }
    offer(change);
    offer({0x27, 0x02});   // skipped silently
    {
        std::lock_guard lock(session.zoneMutex);
        session.zoneTransfer.loadPhase = ZoneTransfer::kLoaded;
    }
    // The next one is answered with 0x27 0x02, which needs the connection.
    QV_EXPECT_PROTOCOL_ERROR(offer({0x27, 0x02}), "Dünya paketi 0x27 (byte 2/2): The world session did not start.", 0);
}

TEST_F(WorldPacketsTest, GateListsAndTransferAnswers) {
    struct Case {
        Bytes packet;
        bool isList;
        std::size_t gates;
        std::string message;
    };
    Writer one;
    one.u8(0x4B).u8(1).u16(1).u16(9).writeString16("Kuzey").writeString16("").u16(1).u16(2).u32(3);
    const Case cases[] = {
        {{0x4B, 0x01, 0, 0}, true, 0, ""},
        {one.take(), true, 1, ""},
        {{0x4B, 0x02, 2, 35}, false, 0, "Your level is too low for this zone (35)."},
        {{0x4B, 0x02, 2}, false, 0, "Your level is too low for this zone (0)."},
        {{0x4B, 0x02, 1}, false, 0, ""},
        {{0x4B, 0x02, 4}, false, 0, "The server rejected the gate transfer."},
    };
    std::int32_t revision = 0;
    for (const Case& c : cases) {
        offer(c.packet);
        std::lock_guard lock(session.zoneMutex);
        const auto& list = *session.zoneTransfer.published;
        EXPECT_EQ(list.revision, ++revision);
        EXPECT_EQ(list.isList, c.isList);
        EXPECT_EQ(list.gates.size(), c.gates);
        EXPECT_EQ(list.message, c.message);
    }
    EXPECT_THROW(offer({0x4B, 0x02, 2, 35, 0}), ProtocolError);
    std::lock_guard lock(session.zoneMutex);
    EXPECT_EQ(session.zoneTransfer.published->revision, revision);
}

TEST_F(WorldPacketsTest, AntiAfkListsReplaceTheSetWhole) {
    offer({0xE9, 0xD0, 4, 0, 0, 0, 7, 0, 7, 0, 0x2C, 0x01});
    EXPECT_EQ(live().antiAfkIds, (std::set<std::int32_t>{7, 300}));
    offer({0xE9, 0xD0, 0, 0});
    EXPECT_TRUE(live().antiAfkIds.empty());
    EXPECT_THROW(offer({0xE9, 0xD0, 2, 0, 1, 0, 2, 0, 3, 0}), ProtocolError);
}

TEST_F(WorldPacketsTest, PublicationShowsLatencyForTenSecondsAndCopiesTheParty) {
    session.latency.store(120, 0);
    nowMs = 10000;
    EXPECT_EQ(live().timedValue, 120);
    nowMs = 10001;
    EXPECT_EQ(live().timedValue, -1);
    session.latency.store(6000, 10001);   // a stall, not latency
    EXPECT_EQ(live().timedValue, -1);

    {
        std::lock_guard lock(session.state.mutex);
        Snapshot& me = session.characterSnapshot();
        me.party = std::make_shared<PartyState>();
    }
    const auto published = session.publishCurrent();
    {
        std::lock_guard lock(session.state.mutex);
        std::const_pointer_cast<PartyState>(session.characterSnapshot().party)->leaderId = 9;
    }
    EXPECT_EQ(published->party->leaderId, -1);
}

TEST_F(WorldPacketsTest, MovementRequestsAreCheckedAgainstThePublishedSnapshot) {
    const float ok[6] = {100.0f, 100.0f, 0.0f, 4.50009f, 1.0f, 0.0f};
    const float tooFast[6] = {100.0f, 100.0f, 0.0f, 4.5002f, 1.0f, 0.0f};
    const float stale[8] = {100.0f, 100.0f, 0.0f, 3.0f, 1.0f, 5.0f, 0.0f, 0.0f};
    QV_EXPECT_PROTOCOL_ERROR(session.sendMovement(ok, 6), "No session ready for movement.", 0);
    session.publishCurrent();
    QV_EXPECT_PROTOCOL_ERROR(session.sendMovement(ok, 7), "No session ready for movement.", 0);
    EXPECT_NO_THROW(session.sendMovement(tooFast, 6));
    EXPECT_NO_THROW(session.sendMovement(stale, 8));
    // Reaching the send shows the move passed every check.
    QV_EXPECT_PROTOCOL_ERROR(session.sendMovement(ok, 6), "The world session did not start.", 0);
    // Backward speed is limited to a third of the maximum.
    const Bytes backward = buildMovePacket(100.0f, 100.0f, 0.0f, -1.5f, 1, 4.5f, 1024);
    EXPECT_EQ(backward[7], 0xF1);
    EXPECT_EQ(backward[8], 0xFF);
    // During a zone load nothing goes out.
    offer({0x27, 0x03, 22, 0, 0, 0, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0, 0, 0});
    session.publishCurrent();
    const float moved[6] = {100.0f, 100.0f, 0.0f, 3.0f, 1.0f, 1.0f};
    EXPECT_NO_THROW(session.sendMovement(moved, 6));
}

TEST_F(WorldPacketsTest, ThePendingTargetSkillAndItsWarpMark) {
    const auto pending = [&] {
        session.setPendingSkill({101650, 99, 21, 1, now + 5.0});
    };
    // A warp inside the deadline, same zone and warp counter, marks the warp.
    pending();
    offer(le16(0x1E, {1000, 2000, 0}));
    EXPECT_EQ(live().confirmedWarpRevision, 1);
    EXPECT_EQ(session.pendingSkill().skill, 0u);
    // Too late: no mark, and the skill is cleared all the same.
    session.setPendingSkill({101650, 99, 21, 2, now - 1.0});
    offer(le16(0x1E, {1000, 2000, 0}));
    EXPECT_EQ(live().confirmedWarpRevision, -1);
    EXPECT_EQ(session.pendingSkill().skill, 0u);

    // The own cast effect of the tracked skill answers it.
    const auto ownCast = [](std::int32_t skill, std::int32_t caster, std::int32_t target, std::int32_t result) {
        Writer w;
        w.u8(0x31).u8(4).u32(static_cast<std::uint32_t>(skill)).u32(static_cast<std::uint32_t>(caster));
        w.u32(static_cast<std::uint32_t>(target)).u32(0).u32(0).u32(0).u32(static_cast<std::uint32_t>(result));
        w.u32(0).u32(0).u32(0);
        return w.take();
    };
    pending();
    offer(ownCast(101650, 5000, 99, 0));   // another caster
    EXPECT_EQ(session.pendingSkill().skill, 101650u);
    offer(ownCast(101650, kOwnId, 99, -101));   // refused
    EXPECT_EQ(session.pendingSkill().skill, 101650u);
    offer(ownCast(101650, kOwnId, -1, 0));
    EXPECT_EQ(session.pendingSkill().skill, 0u);

    // Every 0x27 clears it first, even one whose zone change is then refused:
    // nothing is rolled back.
    pending();
    EXPECT_THROW(offer({0x27, 0x03, 1}), ProtocolError);
    EXPECT_EQ(session.pendingSkill().skill, 0u);
    session.clearPendingSkill();
    const WorldSession::PendingSkill reset = session.pendingSkill();
    EXPECT_EQ(reset.target, -1);
    EXPECT_EQ(reset.zone, -1);
    EXPECT_EQ(reset.warpCounter, -1);
}

TEST_F(WorldPacketsTest, TheGmRosterIsPublishedOnlyForAGameMasterAccount) {
    // The roster record is opaque here; an aliasing pointer stands for it.
    const auto owner = std::make_shared<int>(0);
    const std::shared_ptr<const GmMapRoster> roster(owner, reinterpret_cast<const GmMapRoster*>(owner.get()));
    struct Case {
        std::uint32_t authority;
        std::uint8_t flags;
        bool published;
    };
    for (const Case& c : {Case{0, 0x10, true}, Case{0, 0x00, false}, Case{1, 0x10, false}}) {
        {
            std::lock_guard lock(session.state.mutex);
            Snapshot& me = session.characterSnapshot();
            me.authority = c.authority;
            me.stateFlags = c.flags;
            me.gmRoster = roster;
        }
        EXPECT_EQ(live().gmRoster != nullptr, c.published) << c.authority << " " << int{c.flags};
    }
}

// Ten ranked slots; the first names clan 9 with symbol version 7, the rest
// are empty.
Bytes clanFlagList() {
    Writer w;
    w.u8(0x3C).u8(0x63).u16(0);
    for (std::uint16_t group = 0; group < 2; ++group) {
        for (std::uint16_t rank = 0; rank < 5; ++rank) {
            if (group == 0 && rank == 0) {
                w.u16(9).writeString16("Kartallar").u16(7).u16(rank);
            } else {
                w.u16(0xFFFF).writeString16("").u16(0xFFFF).u16(rank);
            }
        }
    }
    return w.take();
}

TEST_F(WorldPacketsTest, ClanFlagsArePublishedOutsideTheSiegeAndNoteTheirClans) {
    offer(clanFlagList());
    Snapshot seen = live();
    ASSERT_NE(seen.clanFlags, nullptr);
    EXPECT_EQ((*seen.clanFlags)[0].clanId, 9);
    EXPECT_EQ((*seen.clanFlags)[0].value, 7);
    EXPECT_EQ(seen.clanFlagsRevision, 1u);
    EXPECT_EQ(session.state.clanSymbol.entries.at(9).notedVersion, 7);

    // In the siege zone the list is skipped whole; a zone change drops it.
    offer({0x27, 0x03, 30, 0, 0, 0, 0x88, 0x13, 0x70, 0x17, 0x64, 0x00, 0, 0, 0});
    seen = live();
    EXPECT_EQ(seen.clanFlags, nullptr);
    EXPECT_EQ(seen.clanFlagsRevision, 2u);
    offer(clanFlagList());
    EXPECT_EQ(live().clanFlags, nullptr);
}

// An NPC region packet hands the loot state where the NPCs in view stood, so
// a box that one of them drops after it left the view is still placed.
TEST_F(WorldPacketsTest, NpcRegionPacketsPlaceTheLootOfNpcsInView) {
    constexpr std::uint32_t kNpc = 20001;
    constexpr std::uint32_t kHidden = 20002;
    //                 id     first  x      z      height scale heading speed picture kind byte type value tracked
    session.npcs.add({kNpc, 1.0f, 12.5f, 30.0f, 4.0f, 1.0f, 0.0f, 0.0f, 7.0f, 1.0f, 0.0f, 3.0f, 0.0f, 0.0f});
    session.npcs.add({kHidden, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 7.0f, 1.0f, 0.0f, 84.0f, 0.0f, 0.0f});
    Writer move;
    move.u8(0x0B).u8(0).u32(kNpc).u16(130).u16(300).u16(40).u16(0);
    offer(move.take());
    session.npcs.clear();  // the NPC left the view

    for (const std::uint32_t owner : {kNpc, kHidden}) {
        Writer drop;
        drop.u8(0x23).u32(owner).u32(owner + 5).u8(0);
        offer(drop.take());
    }
    const auto placed = session.state.autoLoot.findBox(kNpc + 5);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->hasPosition);
    EXPECT_EQ(placed->position, (std::array<float, 3>{12.5f, 4.0f, 30.0f}));
    const auto hidden = session.state.autoLoot.findBox(kHidden + 5);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->hasPosition) << "NPCs of types 82 to 87 give no position";
}

TEST(TownReturnRefusal, Texts) {
    struct Case {
        std::int32_t hp;
        std::int32_t maxHp;
        std::string text;
    };
    const Case cases[] = {
        {50, 100, ""},
        {49, 99, "Town needs at least 50% HP (49 / 99)"},
        {50, 101, "Town needs at least 50% HP (50 / 101)"},
        {0, 0, "You died \u00B7 revive first"},
    };
    for (const Case& c : cases) {
        Snapshot s;
        s.hp = c.hp;
        s.maxHp = c.maxHp;
        EXPECT_EQ(townReturnRefusal(&s), c.text);
    }
    EXPECT_EQ(townReturnRefusal(nullptr), "Session not ready");
}

TEST_F(WorldPacketsTest, ARefusedTownReturnIsALightRedLineAndTheStatusLine) {
    QV_EXPECT_PROTOCOL_ERROR(WorldSession(nullptr, "x", net::Characters{}).townReturn(),
                             "Town return needs an open game session.", 0);
    session.townReturn();   // nothing published yet
    EXPECT_EQ(session.state.statusLine, "Session not ready");
    offer(le16(0x17, {100, 40}));
    session.publishCurrent();
    session.townReturn();
    EXPECT_EQ(session.state.statusLine, "Town needs at least 50% HP (40 / 100)");
    const auto lines = session.state.gameLog.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].colour, 0xFFFF5555u);
}

TEST(MovementReconciler, MatchesEchoesToTheMovesSent) {
    MovementReconciler reconciler;
    reconciler.notePending({10.0f, 20.0f, 0.0f, 3.0f, 1.0f, 4.0f, 11.0f, 21.0f}, 100);
    reconciler.notePending({10.0f, 20.0f, 0.0f, 3.0f, 1.0f, 4.0f, 12.0f, 22.0f}, 150);
    // Two pending moves at the same place: the older is used, latency unknown.
    MovementReconciler::Result twin = reconciler.reconcile(10.0f, 20.0f, 1, 4, 300);
    EXPECT_TRUE(twin.valid);
    EXPECT_EQ(twin.latencyMs, -1);
    EXPECT_FLOAT_EQ(twin.x, 11.0f);
    // The one left matches exactly and measures the round trip.
    MovementReconciler::Result exact = reconciler.reconcile(10.0f, 20.0f, 1, 4, 400);
    EXPECT_EQ(exact.latencyMs, 250);
    // An echo of no move sent: the oldest pending move of the same kind
    // within 10 s gives the offset.
    reconciler.notePending({30.0f, 30.0f, 0.0f, 3.0f, 1.0f, 4.0f, 31.0f, 31.0f}, 500);
    MovementReconciler::Result near = reconciler.reconcile(30.5f, 30.0f, 1, 4, 900);
    EXPECT_TRUE(near.valid);
    EXPECT_FLOAT_EQ(near.x, 31.5f);
    EXPECT_EQ(near.latencyMs, -1);
    // A new move counter drops the pending moves of the old one.
    reconciler.notePending({30.0f, 30.0f, 0.0f, 3.0f, 1.0f, 4.0f}, 1000);
    EXPECT_FALSE(reconciler.reconcile(30.0f, 30.0f, 1, 5, 1100).valid);
    EXPECT_EQ(reconciler.pendingCount(), 0u);
}

TEST(MovementSpeed, WideAndNarrowFields) {
    protocol::Reader narrow(Bytes{0xFF, 0xFF});
    EXPECT_FLOAT_EQ(readMovementSpeed(narrow, false), -0.1f);
    protocol::Reader infinite(Bytes{0x00, 0x00, 0x80, 0x7F});
    QV_EXPECT_PROTOCOL_ERROR(readMovementSpeed(infinite, true), "Invalid movement speed.", 0);
}

TEST(LatencyRecord, StallsAreNotStored) {
    LatencyRecord record;
    record.store(6000, 10);
    EXPECT_EQ(record.publishedAt(10), -1);
    record.store(5000, 10);
    EXPECT_EQ(record.publishedAt(10), 5000);
}

}  // namespace
}  // namespace qv::core

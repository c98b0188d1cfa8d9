#include "session/character/character_state.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/gamelog/game_log_test_support.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::pair<std::string, std::uint32_t>>;
constexpr std::uint32_t kRed = 0xFFFF3B3Bu;
constexpr std::uint32_t kBlue = 0xFF6565FFu;
constexpr std::int32_t kOwnId = 5012;
constexpr std::int32_t kClanId = 77;

Bytes clanNotice(std::uint8_t blocks, const std::string& text, const std::string& title = "Clan Notice") {
    protocol::Writer writer;
    writer.u8(0x2E).u8(4).u8(blocks).writeString16(title);
    if (blocks == 1) writer.writeString16(text);
    return writer.take();
}

Bytes clanRole(std::uint32_t id, std::uint8_t role) {
    protocol::Writer writer;
    writer.u8(0x58).u8(1).u32(id).u8(role);
    return writer.take();
}

struct FriendSpec {
    std::string name;
    std::uint8_t status;
};

Bytes friendList(const std::vector<FriendSpec>& list) {
    protocol::Writer writer;
    writer.u8(0x49).u8(2).u16(static_cast<std::uint16_t>(list.size()));
    std::uint32_t number = 100;
    for (const FriendSpec& entry : list) writer.writeString16(entry.name).u32(number++).u8(entry.status);
    return writer.take();
}

class CharacterStateTest : public ::testing::Test {
protected:
    CharacterStateTest() : character([this](const Bytes& bytes) { sent.push_back(bytes); }) {
        services.log = &log;
        character.services = &services;
        character.notice = [this](const std::string& text) { notices.push_back(text); };
        character.roleChanged = [this](std::int32_t id, std::int32_t role) { roles.emplace_back(id, role); };
        snapshot.id = kOwnId;
        snapshot.clan.id = kClanId;
        snapshot.clan.fame = 2;
    }

    bool offer(Bytes packet, std::uint64_t* end = nullptr) {
        protocol::Reader reader(std::move(packet));
        const bool taken = character.accept(reader.u8(), reader, snapshot, 300.0);
        if (end != nullptr) *end = reader.position();
        return taken;
    }

    Lines lines() const {
        return test::textAndColourOf(log);
    }

    GameLog log;
    StateServices services;
    std::vector<Bytes> sent;
    std::vector<std::string> notices;
    std::vector<std::pair<std::int32_t, std::int32_t>> roles;
    Snapshot snapshot;
    CharacterState character;
};

TEST_F(CharacterStateTest, OtherPacketsAreNotTaken) {
    const Bytes others[] = {{0x2F, 1}, {0x58, 2, 0, 0, 0, 0, 1}, {0x58}, {0xE9, 0xFC, 1}, {0xE9},
                            clanNotice(1, "x", "Clan Noticf"), {0x2E, 4, 1, 11}};
    for (const Bytes& packet : others) {
        std::uint64_t end = 0;
        EXPECT_FALSE(offer(packet, &end));
        EXPECT_EQ(end, 1u);
    }
    EXPECT_EQ(character.revision, 0u);
    EXPECT_FALSE(character.questAnswered);
}

TEST_F(CharacterStateTest, ClanNoticeIsAppliedAndLeftForTheClanPanel) {
    character.noticeEditKind = CharacterState::kNoticeEditPending;
    character.noticeEditClan = kClanId;
    character.noticeEditText = "Savaş saat 9";
    std::uint64_t end = 0;
    EXPECT_FALSE(offer(clanNotice(1, "Sava\xFE saat 9"), &end));
    EXPECT_EQ(end, 1u);
    EXPECT_EQ(character.clanNotice, "Savaş saat 9");
    EXPECT_EQ(character.noticeEditKind, 0);
    EXPECT_EQ(character.statusText, "Clan notice updated");
    EXPECT_EQ(lines(), (Lines{{"Clan notice updated", kBlue}}));
    EXPECT_EQ(character.revision, 1u);
}

TEST_F(CharacterStateTest, ClanNoticeEditOfOtherTextStaysPending) {
    character.noticeEditKind = CharacterState::kNoticeEditPending;
    character.noticeEditClan = kClanId;
    character.noticeEditText = "new";
    EXPECT_FALSE(offer(clanNotice(1, "old")));
    EXPECT_EQ(character.clanNotice, "old");
    EXPECT_EQ(character.noticeEditKind, CharacterState::kNoticeEditPending);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(CharacterStateTest, TwoBlockNoticeClearsTheNoticeOnlyWithAClan) {
    character.clanNotice = "old";
    EXPECT_FALSE(offer(clanNotice(2, "")));
    EXPECT_TRUE(character.clanNotice.empty());

    character.clanNotice = "old";
    snapshot.clan.id = 0;
    EXPECT_FALSE(offer(clanNotice(1, "new")));
    EXPECT_EQ(character.clanNotice, "old");
}

TEST_F(CharacterStateTest, UnreadableClanNoticeKeepsTheTextAndDropsTheEdit) {
    struct Case {
        Bytes packet;
        const char* error;
    };
    Bytes longNotice = clanNotice(1, std::string(129, 'a'));
    Bytes truncated = clanNotice(1, "hello");
    truncated.pop_back();
    const Case cases[] = {
        {clanNotice(3, ""), "Invalid clan notice block count"},
        {clanNotice(0, ""), "Invalid clan notice block count"},
        {std::move(longNotice), "Invalid text length; the protocol may not match."},
        {std::move(truncated), "Invalid text length; the protocol may not match."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        character.clanNotice = "kept";
        character.noticeEditKind = CharacterState::kNoticeEditPending;
        notices.clear();
        const std::uint64_t revision = character.revision;
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(c.packet, &end));
        EXPECT_EQ(end, c.packet.size());
        EXPECT_EQ(character.clanNotice, "kept");
        EXPECT_EQ(character.noticeEditKind, 0);
        EXPECT_EQ(character.revision, revision);
        EXPECT_EQ(notices, (std::vector<std::string>{std::string("Could not read the clan notice: ") + c.error}));
        EXPECT_EQ(character.statusText, "Invalid clan notice; the previous text was kept.");
        EXPECT_EQ(lines().back(), std::make_pair(character.statusText, kRed));
    }
}

TEST_F(CharacterStateTest, ClanRole) {
    EXPECT_TRUE(offer(clanRole(9000, 5)));
    EXPECT_EQ(snapshot.clan.fame, 2);
    EXPECT_EQ(character.revision, 0u);

    character.roleChangePending = true;
    std::uint64_t end = 0;
    EXPECT_TRUE(offer(clanRole(kOwnId, 4), &end));
    EXPECT_EQ(end, 7u);
    EXPECT_EQ(snapshot.clan.fame, 4);
    EXPECT_FALSE(character.roleChangePending);
    EXPECT_EQ(character.revision, 1u);

    EXPECT_TRUE(offer(clanRole(kOwnId, 4)));
    EXPECT_EQ(character.revision, 1u);
    EXPECT_EQ(roles, (std::vector<std::pair<std::int32_t, std::int32_t>>{{9000, 5}, {kOwnId, 4}, {kOwnId, 4}}));
}

TEST_F(CharacterStateTest, UnreadableClanRoleChangesNothing) {
    const Bytes packets[] = {clanRole(0x80000000u, 4), {0x58, 1, 0x94, 0x13, 0, 0}};
    const char* errors[] = {"Invalid fame socket ID", "Eksik protokol paketi."};
    for (std::size_t i = 0; i < 2; ++i) {
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(packets[i], &end));
        EXPECT_EQ(end, packets[i].size());
        EXPECT_EQ(notices.back(), errors[i]);
    }
    EXPECT_EQ(snapshot.clan.fame, 2);
    EXPECT_TRUE(roles.empty());
    EXPECT_EQ(character.statusText, "Invalid clan role packet; check the current state.");
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CharacterStateTest, FriendListDropsNamesThatDifferOnlyInCase) {
    character.pendingFriendRequest = 1;
    character.friendsInvalid = true;
    character.statusText = "Waiting";
    EXPECT_TRUE(offer(friendList({{"Ali", 1}, {"ALI", 0}, {"\xC7" "a\xF0" "la", 3}, {"\xE7" "A\xF0" "LA", 1}})));
    ASSERT_EQ(character.friends.size(), 2u);
    EXPECT_EQ(character.friends[0].name, "Ali");
    EXPECT_EQ(character.friends[0].status, 1);
    EXPECT_EQ(character.friends[1].number, 102u);
    EXPECT_TRUE(character.friendsLoaded);
    EXPECT_FALSE(character.friendsInvalid);
    EXPECT_EQ(character.pendingFriendRequest, 0);
    EXPECT_TRUE(character.statusText.empty());
    EXPECT_EQ(character.revision, 1u);
}

TEST_F(CharacterStateTest, BadFriendListKeepsThePreviousList) {
    ASSERT_TRUE(offer(friendList({{"Ali", 1}})));
    std::vector<FriendSpec> twentyFive(25, FriendSpec{"x", 0});
    for (std::size_t i = 0; i < twentyFive.size(); ++i) twentyFive[i].name += std::to_string(i);
    struct Case {
        Bytes packet;
        const char* error;
    };
    const Case cases[] = {
        {friendList(twentyFive), "Invalid friend count"},
        {friendList({{"Veli", 2}}), "Invalid friend entry"},
        {friendList({{"", 0}}), "Invalid friend entry"},
        {{0x49, 2, 1, 0}, "Invalid friend entry"},
        {{0x49, 2, 1, 0, 1, 0, 'a', 1, 2}, "Eksik protokol paketi."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        character.pendingFriendRequest = 3;
        notices.clear();
        const std::uint64_t revision = character.revision;
        std::uint64_t end = 0;
        EXPECT_TRUE(offer(c.packet, &end));
        EXPECT_EQ(end, c.packet.size());
        ASSERT_EQ(character.friends.size(), 1u);
        EXPECT_EQ(character.friends[0].name, "Ali");
        EXPECT_EQ(character.revision, revision);
        EXPECT_EQ(character.pendingFriendRequest, 0);
        EXPECT_TRUE(character.friendsInvalid);
        EXPECT_EQ(notices, (std::vector<std::string>{std::string("Karakter bilgisi okunamadı (0x49): ") + c.error}));
        EXPECT_EQ(lines().back(),
                  std::make_pair(std::string("Invalid friend data; the previous list was kept. Try Refresh."), kRed));
    }
}

TEST_F(CharacterStateTest, EmptyClanDataIsReportedWithTheOpcodeInLowerCaseHex) {
    character.pendingClanRequest = 4;
    EXPECT_TRUE(offer({0x3C}));
    EXPECT_EQ(notices, (std::vector<std::string>{"Karakter bilgisi okunamadı (0x3c): Eksik protokol paketi."}));
    EXPECT_EQ(character.pendingClanRequest, 0);
    EXPECT_TRUE(character.lastRequestFailed);
    EXPECT_TRUE(character.clanDataInvalid);
    EXPECT_EQ(character.statusText, "Invalid clan data; the previous list was kept. Try Refresh.");

    std::uint64_t end = 0;
    EXPECT_TRUE(offer({0x3C, 0x10, 1, 2, 3}, &end));
    EXPECT_EQ(end, 5u);
}

TEST_F(CharacterStateTest, SpecialQuestList) {
    EXPECT_TRUE(offer({0x64, 1, 2, 0, 10, 0, 1, 11, 0, 3}));
    ASSERT_EQ(character.specialQuests.size(), 2u);
    EXPECT_EQ(character.specialQuests.at(11).state, 3);
    EXPECT_TRUE(offer({0x64, 2, 10, 0, 2}));
    EXPECT_EQ(character.specialQuests.at(10).state, 2);
    EXPECT_TRUE(offer({0x64, 9, 1, 11, 0, 1, 0, 2, 0, 3, 0, 4, 0}));
    EXPECT_EQ(character.specialQuests.at(11).killCounters, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(offer({0x64, 9, 2, 11, 0, 3, 9, 0}));
    EXPECT_EQ(character.specialQuests.at(11).killCounters[2], 9);
    EXPECT_TRUE(offer({0x64, 11, 1, 2, 0, 0}));
    EXPECT_EQ(character.specialQuestValue, 513u);
    std::uint64_t end = 0;
    EXPECT_TRUE(offer({0x64, 0x30, 1, 2}, &end));
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(character.revision, 6u);

    // A list of 4,097 quests is refused before any entry is read.
    EXPECT_TRUE(offer({0x64, 1, 0x01, 0x10}));
    EXPECT_EQ(notices.back(), "Karakter bilgisi okunamadı (0x64): Invalid quest count");
    EXPECT_EQ(character.specialQuests.size(), 2u);
    EXPECT_EQ(character.revision, 6u);
}

TEST_F(CharacterStateTest, SpecialQuestListAfterTheJournalIsSkipped) {
    character.journalLoaded = true;
    std::uint64_t end = 0;
    EXPECT_TRUE(offer({0x64, 1, 1, 0, 10, 0, 1}, &end));
    EXPECT_EQ(end, 7u);
    EXPECT_TRUE(character.specialQuests.empty());
    EXPECT_EQ(character.revision, 0u);
}

TEST(CharacterStateAlone, PostsNothingWithTheDefaultServices) {
    CharacterState character([](const Bytes&) {});
    Snapshot snapshot;
    protocol::Reader reader(Bytes{0x49, 2, 1, 0});
    EXPECT_TRUE(character.accept(reader.u8(), reader, snapshot, 1.0));
    EXPECT_EQ(character.statusText, "Invalid friend data; the previous list was kept. Try Refresh.");
}

}  // namespace
}  // namespace qv::core

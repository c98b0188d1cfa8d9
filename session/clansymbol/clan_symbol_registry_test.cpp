#include "session/clansymbol/clan_symbol_registry.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/snapshot.h"
#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/clansymbol/clan_symbol_result_text.h"
#include "session/gamelog/game_log.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes result(std::uint16_t code, std::optional<std::uint16_t> version) {
    protocol::Writer writer;
    writer.u8(0x3C).u8(0x1A).u16(code);
    if (version) writer.u16(*version);
    return writer.take();
}

class ClanSymbolRegistryTest : public ::testing::Test {
protected:
    ClanSymbolRegistryTest() : registry(nullptr) {
        services.log = &log;
        registry.services = &services;
        character.clan.id = 31;
        registry.clanId = 31;
    }

    std::int32_t offer(Bytes packet) {
        protocol::Reader reader(std::move(packet));
        reader.u8();
        return registry.accept(reader, character);
    }

    GameLog log;
    StateServices services;
    Snapshot character;
    ClanSymbolRegistry registry;
};

TEST_F(ClanSymbolRegistryTest, SuccessWhileRegisteringPostsTheVersion) {
    registry.registrationPending = true;
    registry.queryPending = true;
    EXPECT_EQ(offer(result(1, 7)), 7);
    EXPECT_EQ(registry.registeredVersion, 7);
    EXPECT_EQ(registry.resultCode, 1);
    EXPECT_FALSE(registry.registrationPending);
    EXPECT_FALSE(registry.queryPending);
    EXPECT_EQ(registry.statusText, "Clan symbol registered (version 7).");
    EXPECT_EQ(registry.revision, 1);
    const std::vector<GameLogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Clan symbol registered (version 7).");
    EXPECT_EQ(lines[0].colour, 0xFF6565FFu);
    EXPECT_EQ(lines[0].style, 1);
}

TEST_F(ClanSymbolRegistryTest, SuccessOfAQueryIsQuiet) {
    registry.queryPending = true;
    EXPECT_EQ(offer(result(1, 9)), 9);
    EXPECT_EQ(registry.registeredVersion, 9);
    EXPECT_EQ(registry.statusText, "");
    EXPECT_EQ(registry.revision, 1);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(ClanSymbolRegistryTest, FailuresPostTheRefusalText) {
    const struct {
        const char* name;
        Bytes packet;
        std::int32_t code;
        const char* text;
    } cases[] = {
        {"code 1 without a version", result(1, std::nullopt), 1, "Clan symbol registration failed (code 1)."},
        {"code 1 with version 0", result(1, 0), 1, "Clan symbol registration failed (code 1)."},
        {"size", result(2, std::nullopt), 2, "The server did not accept the symbol data (size)."},
        {"size again", result(13, 4), 13, "The server did not accept the symbol data (size)."},
        {"leader", result(11, std::nullopt), 11, "Only the leader of a Promoted clan can register the clan symbol."},
        {"zone", result(12, std::nullopt), 12, "The clan symbol can only be registered in your nation's home zone."},
        {"dora", result(14, std::nullopt), 14, "Not enough Dora: registering the clan symbol costs 5,000,000 Dora."},
        {"clan", result(20, std::nullopt), 20, "Clan not found."},
        {"other", result(15, std::nullopt), 15, "Clan symbol registration failed (code 15)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameLog caseLog;
        services.log = &caseLog;
        registry.registrationPending = true;
        registry.queryPending = true;
        registry.registeredVersion = 3;
        const std::int32_t before = registry.revision;
        EXPECT_EQ(offer(c.packet), 0);
        EXPECT_EQ(registry.resultCode, c.code);
        EXPECT_EQ(registry.statusText, c.text);
        EXPECT_EQ(registry.registeredVersion, 3);
        EXPECT_FALSE(registry.registrationPending);
        EXPECT_FALSE(registry.queryPending);
        EXPECT_EQ(registry.revision, before + 1);
        const std::vector<GameLogLine> lines = caseLog.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
        EXPECT_EQ(lines[0].colour, 0xFFFF3B3Bu);
        EXPECT_EQ(lines[0].style, 0);
    }
    EXPECT_EQ(clanSymbolResultText(-4), "Clan symbol registration failed (code -4).");
}

TEST_F(ClanSymbolRegistryTest, FailureWithNothingPendingOnlyKeepsTheCode) {
    registry.statusText = "earlier";
    EXPECT_EQ(offer(result(14, std::nullopt)), 0);
    EXPECT_EQ(registry.resultCode, 14);
    EXPECT_EQ(registry.statusText, "earlier");
    EXPECT_EQ(registry.revision, 0);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(ClanSymbolRegistryTest, AnotherClanResetsTheRegistryFirst) {
    registry.registrationPending = true;
    registry.registeredVersion = 5;
    registry.statusText = "old clan";
    character.clan.id = 32;
    EXPECT_EQ(offer(result(1, 6)), 6);
    EXPECT_EQ(registry.clanId, 32);
    EXPECT_EQ(registry.registeredVersion, 6);
    // The pending registration belonged to the old clan: no line for it.
    EXPECT_EQ(registry.statusText, "");
    EXPECT_EQ(registry.revision, 2);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(ClanSymbolRegistryTest, MalformedResultsThrowBeforeAnyChange) {
    Bytes trailing = result(1, 7);
    trailing.push_back(0);
    registry.registrationPending = true;
    QV_EXPECT_PROTOCOL_ERROR(offer(trailing), "0x3C paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer(Bytes{0x3C, 0x1A, 1}), "Eksik protokol paketi.", 0);
    Bytes oddByte = result(1, std::nullopt);
    oddByte.push_back(7);
    QV_EXPECT_PROTOCOL_ERROR(offer(oddByte), "0x3C paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0);
    character.clan.id = 40;
    QV_EXPECT_PROTOCOL_ERROR(offer(trailing), "0x3C paketinde 1 ek byte var; bu alanlar henüz çözümlenmedi.", 0);
    EXPECT_TRUE(registry.registrationPending);
    EXPECT_EQ(registry.clanId, 31);
    EXPECT_EQ(registry.resultCode, 0);
    EXPECT_EQ(registry.revision, 0);
}

TEST(ClanSymbolRegistryAloneTest, PostsNothingWithTheDefaultServices) {
    ClanSymbolRegistry registry(nullptr);
    Snapshot character;
    registry.clanId = character.clan.id;
    registry.registrationPending = true;
    protocol::Reader reader(result(1, 2));
    reader.u8();
    EXPECT_EQ(registry.accept(reader, character), 2);
    EXPECT_EQ(registry.statusText, "Clan symbol registered (version 2).");
}

}  // namespace
}  // namespace qv::core

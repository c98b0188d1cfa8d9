#include "protocol/feature/item_context_replies.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/packets/packet_checks.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ItemContextRepliesTest : public ::testing::Test {
protected:
    ItemContextRepliesTest() {
        handlers.miningFishing = [this](int, Reader& reader) {
            reader.skip(reader.remaining());
            return miningTakes;
        };
        handlers.rewardReported = [this](std::uint32_t item) { rewards.push_back(item); };
        handlers.describeItem = [](std::int64_t item) { return "Item " + std::to_string(item); };
        handlers.chatLine = [this](const std::string& line) { lines.push_back(line); };
        handlers.showMiningFlags = [this] { ++flagShows; };
        handlers.packetC6 = [this](Reader& reader) { restC6 = reader.remaining(); };
        handlers.itemContext = [this](int, Reader&) { return ++contextCalls > 0; };
        handlers.itemOrigin = [this](int, Reader&) { return ++originCalls > 0; };
        handlers.autoUpgrade = [this](int, Reader& reader) {
            upgradeSubcode = reader.peek().value_or(0);
            return true;
        };
        handlers.rankDisplays = [this](Reader& reader) { rankFirst = reader.u8(); };
    }

    bool offer(Bytes packet) {
        Reader reader(std::move(packet));
        const int opcode = reader.u8();
        return readItemContextReply(opcode, reader, handlers);
    }

    static Bytes miningNotice(std::uint8_t kind, std::uint32_t item) {
        Writer writer;
        writer.u8(0xE9).u8(0xBA).u8(kind).u32(item);
        return writer.take();
    }

    ItemContextReplyHandlers handlers;
    bool miningTakes = true;
    std::vector<std::uint32_t> rewards;
    std::vector<std::string> lines;
    int flagShows = 0;
    std::uint64_t restC6 = 0;
    int contextCalls = 0;
    int originCalls = 0;
    int upgradeSubcode = -1;
    int rankFirst = -1;
};

TEST_F(ItemContextRepliesTest, MiningAndFishingNotices) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t item;
        const char* line;
    };
    const Case cases[] = {
        {0, 900001000, "[Auto Mining] Experience reward received"},
        {1, 389000, "[Auto Fishing] Item 389000 sent to warehouse"},
        {0, 150, "[Auto Mining] Item 150 sent to warehouse"},
    };
    for (const Case& c : cases) {
        lines.clear();
        ASSERT_TRUE(offer(miningNotice(c.kind, c.item)));
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    EXPECT_TRUE(offer(miningNotice(3, 777)));
    EXPECT_TRUE(offer(miningNotice(3, 0)));
    EXPECT_EQ(rewards, std::vector<std::uint32_t>{777});
    EXPECT_TRUE(offer(miningNotice(23, 1)));
    EXPECT_EQ(flagShows, 1);

    miningTakes = false;
    lines.clear();
    EXPECT_FALSE(offer(miningNotice(0, 150)));
    EXPECT_TRUE(lines.empty());
    miningTakes = true;
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xBA, 0x00, 0x01}), "Eksik protokol paketi.", 0);
}

TEST_F(ItemContextRepliesTest, FormatConfirmationsNeedTheirSessionStage) {
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xE6, 0x0C, 0x01}), "Item context reply before the world start.", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xE6, 0x0A, 0x01}), "Item origin reply before authentication.", 0);
    EXPECT_EQ(contextCalls + originCalls, 0);
    handlers.worldStarted = true;
    handlers.authenticated = true;
    EXPECT_TRUE(offer({0xE9, 0xE6, 0x0E, 0x01}));
    EXPECT_TRUE(offer({0xE9, 0xE6, 0x09, 0x01}));
    EXPECT_EQ(contextCalls, 1);
    EXPECT_EQ(originCalls, 1);
    EXPECT_FALSE(offer({0xE9, 0xE6, 0x0B, 0x01}));
    EXPECT_FALSE(offer({0xE9, 0xE6}));
}

TEST_F(ItemContextRepliesTest, AutoUpgradeRepliesNeedASnapshotAndTheContractByte) {
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xF4, 0x00, 0x01}), "Unexpected or incomplete Auto Upgrade reply.", 0);
    handlers.hasSnapshot = true;
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xF4, 0x01, 0x01}), "Unexpected or incomplete Auto Upgrade reply.", 0);
    QV_EXPECT_PROTOCOL_ERROR(offer({0xE9, 0xF4}), "Unexpected or incomplete Auto Upgrade reply.", 0);
    EXPECT_TRUE(offer({0xE9, 0xF4, 0x00, 0x01}));
    EXPECT_EQ(upgradeSubcode, 0xF4);
}

TEST_F(ItemContextRepliesTest, PassThroughRepliesAndOthers) {
    EXPECT_TRUE(offer({0xE9, 0xC6, 1, 2, 3}));
    EXPECT_EQ(restC6, 3u);
    EXPECT_TRUE(offer({0xE9, 0xFF, 0x01, 0x00}));
    EXPECT_EQ(rankFirst, 1);
    EXPECT_FALSE(offer({0xE9, 0xA7, 0x00}));
    EXPECT_FALSE(offer({0xE9}));
    EXPECT_FALSE(offer({0x45, 0xC6}));
    handlers.packetC6 = nullptr;
    EXPECT_FALSE(offer({0xE9, 0xC6, 1}));
}

}  // namespace
}  // namespace qv::core::protocol

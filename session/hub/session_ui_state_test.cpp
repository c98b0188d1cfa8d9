#include "session/hub/session_ui_state.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "assets/items/item_catalog.h"
#include "assets/source/layered_assets.h"
#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SessionUiStateTest : public ::testing::Test {
protected:
    SessionUiStateTest() : hub([this](const Bytes& bytes) { sent.push_back(bytes); }) {}

    bool offer(Bytes packet, double serverTime = 5.0) {
        protocol::Reader reader(std::move(packet));
        const int opcode = reader.u8();
        return hub.accept(opcode, reader, snapshot, serverTime);
    }

    std::vector<Bytes> sent;
    SessionUiState hub;
    Snapshot snapshot;
};

TEST_F(SessionUiStateTest, StateRequestsGoThroughTheHubsSendFunctionOnce) {
    hub.modify([](SessionUiState& h) {
        h.bank.requestVipList(BankState::kVipBank, 0, 1.0);
        return 0;
    });
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x8B, 0x01, 0, 0, 0, 0}}));
}

TEST_F(SessionUiStateTest, CatalogIsNullUntilTheSessionGivesOne) {
    EXPECT_EQ(hub.services.itemCatalog(), nullptr);
    EXPECT_EQ(hub.services.describeItem(150), "150");

    qv::testing::TempDir dir;
    auto files = qv::testing::itemCatalogFiles();
    qv::testing::CompactItemTableWriter items;
    items.addItem(150, qv::testing::CompactItemTableWriter::Values{}, "Kalkan", "");
    files["live/lumora-items.bin"] = items.bytes();
    qv::testing::writeDataFiles(dir, files);
    const pcshell::LayeredAssets source(std::vector<std::string>{dir.path().string()});
    auto catalog = std::make_shared<const ItemCatalog>(source);

    hub.setItemCatalog(catalog);
    EXPECT_EQ(hub.services.itemCatalog(), catalog.get());
    EXPECT_EQ(hub.services.describeItems(150, 3), "Kalkan \u00D73");
    EXPECT_EQ(hub.services.describeItem(151), "151");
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

TEST_F(SessionUiStateTest, BankNoticeIsQueuedUpToTheLimit) {
    for (std::size_t i = 0; i < SessionUiState::kMaxNotices + 1; ++i) hub.bank.onNotice();
    const auto notices = hub.takeNotices();
    ASSERT_EQ(notices.size(), SessionUiState::kMaxNotices);
    EXPECT_EQ(notices.front(), (std::pair<int, int>{12000003, -1}));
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
}

TEST_F(SessionUiStateTest, DispatchOffersPacketsToTheStatesAndStampsTheClock) {
    hub.bank.pendingOp = 1;
    EXPECT_TRUE(offer({0x45, 0x01, 0x02}, 12.5));
    EXPECT_EQ(hub.bank.statusText, "Opening the bank in this zone costs 10,000 Dora");
    EXPECT_EQ(hub.gameLog.serverTime(), 12.5);
    EXPECT_EQ(hub.gameLog.lines().back().text, "Opening the bank in this zone costs 10,000 Dora");
    EXPECT_FALSE(offer({0x99, 0x01}, 13.0));
    EXPECT_EQ(hub.gameLog.serverTime(), 13.0);
}

TEST(SessionUiStateLockTest, ReadersWaitForTheWholePacket) {
    std::atomic<bool> insideDispatch{false};
    bool sendFinished = false;   // written and read under the hub's mutex only
    SessionUiState hub([&](const Bytes&) {
        insideDispatch = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendFinished = true;
    });
    hub.bank.bankOpcode = BankState::kRemoteBank;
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

#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "protocol/feature/send_function.h"
#include "session/achievement/achievement_state.h"
#include "session/anvil/anvil_state.h"
#include "session/autoupgrade/auto_upgrade_state.h"
#include "session/bank/bank_state.h"
#include "session/battlepass/battle_pass_state.h"
#include "session/cape/cape_state.h"
#include "session/chaotic/chaotic_state.h"
#include "session/character/character_state.h"
#include "session/clansymbol/clan_symbol_registry.h"
#include "session/clansymbol/clan_symbol_state.h"
#include "session/collectionrace/collection_race_state.h"
#include "session/combatoptions/combat_options_state.h"
#include "session/crossexchange/cross_exchange_state.h"
#include "session/dailyrank/daily_rank_state.h"
#include "session/dailyrank/daily_reward_state.h"
#include "session/dailyquests/daily_quest_board_state.h"
#include "session/dailyquests/daily_quests.h"
#include "session/duel/challenge_state.h"
#include "session/dungeonscore/dungeon_score_state.h"
#include "session/events/event_schedule_state.h"
#include "session/events/kill_assist_state.h"
#include "session/fgwrank/fgw_rank_state.h"
#include "session/gala/ruduzeravu_state.h"
#include "session/gamelog/game_log.h"
#include "session/inspection/player_inspection.h"
#include "session/itemorigin/item_origin_state.h"
#include "session/king/king_state.h"
#include "session/loot/auto_loot.h"
#include "session/mail/event_mail.h"
#include "session/npcservice/item_lock_state.h"
#include "session/npcservice/npc_exchange_state.h"
#include "session/npcservice/npc_service_state.h"
#include "session/npcservice/pus_state.h"
#include "session/npcservice/vazev_state.h"
#include "session/party/party_board_state.h"
#include "session/pet/pet_state.h"
#include "session/presets/perk_state.h"
#include "session/presets/rebirth_state.h"
#include "session/presets/skill_preset_state.h"
#include "session/presets/stat_preset_state.h"
#include "session/ranking/zone_rank_state.h"
#include "session/rewards/level_gift_state.h"
#include "session/rewards/lottery_state.h"
#include "session/rewards/wheel_state.h"
#include "session/services/state_services.h"
#include "session/siege/castle_siege_score_state.h"
#include "session/siege/castle_siege_timer_state.h"
#include "session/trade/envoy_merchant_state.h"
#include "session/trade/merchant_state.h"
#include "session/trade/right_exchange.h"
#include "session/trade/trade_state.h"
#include "session/trade/zovozar_state.h"
#include "session/valet/valet_state.h"

namespace qv::core {

class ItemCatalog;
struct Snapshot;

namespace protocol {
class Reader;
}

// The per-feature session state of one world session. Inbound packets reach
// the states through `accept`, in a fixed order, under `mutex`; the UI and
// the panels' actions reach them under the same mutex. Members are declared
// in construction order; states that later work adds take their place in
// that order.
class SessionUiState {
public:
    static constexpr std::size_t kMaxNotices = 64;
    // The notice the bank and NPC states raise after an item moved.
    static constexpr int kItemMovedNotice = 12000003;

    explicit SessionUiState(SendFunction sendFunction);
    SessionUiState(const SessionUiState&) = delete;
    SessionUiState& operator=(const SessionUiState&) = delete;

    // Offers one inbound packet to the states; true when one consumed it.
    // Malformed packets throw protocol::ProtocolError with the lock released.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    // Whether a player operation is pending, by group: items (upgrades,
    // loot, bank), commerce (trade, exchanges), services (NPC services,
    // cape, block list) and progression (titles, passes, letters, rewards,
    // combat options). A modal flag counts for every group.
    bool busy(bool items, bool commerce, bool services, bool progression) const;
    bool anyModal() const;
    // An operation of the player is pending (every group).
    bool hudChanged() const;

    // Ignored while kMaxNotices notices wait.
    void queueNotice(int code, int value);
    std::deque<std::pair<int, int>> takeNotices();

    // Hands the catalog to the loot state, which holds the one the services
    // record gives out; null until the world session has one.
    void setItemCatalog(std::shared_ptr<const ItemCatalog> catalog);

    // Runs `read` under the mutex and returns what it returns. The result is
    // a value: copy what the UI needs, never a reference into a state.
    template <typename Read>
    auto inspect(Read&& read) const {
        std::lock_guard lock(mutex);
        using Result = decltype(read(*this));
        static_assert(!std::is_reference_v<Result> && !std::is_pointer_v<Result>,
                      "copy the state out; nothing escapes the hub's lock by reference");
        return read(*this);
    }

    // Runs `change` under the mutex (the panels' actions and request sends).
    template <typename Change>
    auto modify(Change&& change) {
        std::lock_guard lock(mutex);
        using Result = decltype(change(*this));
        static_assert(!std::is_reference_v<Result> && !std::is_pointer_v<Result>,
                      "copy the state out; nothing escapes the hub's lock by reference");
        return change(*this);
    }

    SendFunction send;
    CombatOptionsState combatOptions;
    ChallengeState challenge;
    RuduzeravuState ruduzeravu;
    // Told when a character's level changes: id, new level, a third value of
    // the level packet, and whether the level rose.
    std::function<void(int, int, int, bool)> levelHook = [](int, int, int, bool) {};
    PartyBoardState partyBoard;
    MiningFishingState miningFishing;
    CastleSiegeTimerState castleSiegeTimer;
    EnvoyMerchantState envoyMerchant;
    EnvoyStockState envoyStock;
    ZovozarState zovozar;
    EnvoyMerchantTimeState envoyMerchantTime;
    CastleSiegeScoreState castleSiegeScore;
    DungeonScoreState dungeonScore;
    AutoUpgradeState autoUpgrade;
    ItemOriginState itemOrigin;
    ZoneRankState zoneRank;
    FgwRankState fgwRank;
    DailyRankState dailyRank;
    KingState king;
    KillAssistState killAssist;
    PerkState perk;
    RebirthState rebirth;
    StatPresetState statPreset;
    SkillPresetState skillPreset;
    VazevState vazev;
    NpcExchangeState npcExchange;
    CapeState cape;
    AchievementState achievement;
    CollectionRaceState collectionRace;
    EventScheduleState eventSchedule;
    EventMail eventMail;
    DailyQuests dailyQuests;
    DailyRewardState dailyReward;
    BattlePassState battlePass;
    WheelState wheel;
    CrossExchangeState crossExchange;
    DailyQuestBoardState dailyQuestBoard;
    PusState pus;
    GameLog gameLog;
    AutoLoot autoLoot;
    ChaoticState chaotic;
    RightExchange rightExchange;
    MerchantState merchant;
    TradeState trade;
    ValetState valet;
    PetState pet;
    CharacterState character;
    BankState bank;
    NpcServiceState npcService;
    AnvilState anvil;
    ItemLockState itemLock;
    PlayerInspection playerInspection;
    ClanSymbolState clanSymbol;
    ClanSymbolRegistry clanSymbolRegistry;
    LevelGiftState levelGift;
    LotteryState lottery;
    StateServices services;
    // The four modal dialogs the panels open over the world: the trade
    // window, an NPC dialog, a merchant stall and an exchange.
    std::array<bool, 4> modal{};
    // Set when the server ended the session through a state's packet.
    bool closing = false;
    std::string closeText;
    bool lastNoticeShown = false;
    std::string lastNotice;
    // The latest result of a player action, for the status line.
    std::string statusLine;
    std::deque<std::pair<int, int>> notices;
    mutable std::recursive_mutex mutex;

private:
    void wire();
};

}  // namespace qv::core

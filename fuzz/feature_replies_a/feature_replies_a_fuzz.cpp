#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "session/achievement/achievement_state.h"
#include "session/anvil/anvil_state.h"
#include "session/battlepass/battle_pass_state.h"
#include "session/effects/active_effects.h"
#include "session/fgwrank/fgw_rank_state.h"
#include "session/loot/auto_loot.h"

namespace {

using namespace qv::core;

void noSend(const std::vector<std::uint8_t>&) {}

// The first byte picks the state and what it waits for; the rest is one
// packet, opcode first. Each state is offered the packet twice, so a reply
// that changed the state meets the changed state too.
void offer(std::uint8_t setup, std::vector<std::uint8_t> packet) {
    Snapshot snapshot;
    snapshot.inWorld = true;
    snapshot.id = 42;
    snapshot.zone = 21;
    snapshot.hp = 10;
    for (std::size_t slot = 14; slot < 20; ++slot) {
        auto item = std::make_shared<Item>();
        item->id = slot;
        item->count = 2;
        snapshot.items[slot] = item;
    }
    protocol::Reader first{std::vector<std::uint8_t>(packet)};
    protocol::Reader second{std::move(packet)};
    const int opcode = first.u8();
    second.u8();

    switch (setup % 6) {
        case 0: {
            AchievementState state(noSend);
            state.definitions.resize(setup / 6);
            state.requestedIds = std::vector<std::int32_t>{1, 2};
            state.pendingTitleOp = 0x10 + (setup / 6) % 4;
            state.accept(opcode, first, &snapshot);
            state.accept(opcode, second, nullptr);
            break;
        }
        case 1: {
            AnvilState state(noSend);
            state.pendingKind = 1 + (setup / 6) % 2;
            state.replySubOp = 2 + (setup / 12) % 2;
            state.requestSlots = {14, 15, 16};
            for (int slot : state.requestSlots) state.requestItems.push_back(*snapshot.items[slot]);
            state.requestScene = AnvilScene::of(snapshot);
            state.sceneCheck = (setup & 0x80) != 0;
            state.accept(opcode, first, snapshot, nullptr, 5.0);
            state.pendingKind = 1;
            state.accept(opcode, second, snapshot, nullptr, 6.0);
            break;
        }
        case 2: {
            AutoLoot loot(noSend);
            auto box = std::make_shared<AutoLoot::Bundle>();
            box->boxId = 7;
            if ((setup & 0x80) != 0) box->itemIds = std::vector<std::int64_t>(8, 5);
            loot.boxes.emplace_back(7, box);
            loot.openBox = box;
            loot.awaiting = true;
            loot.requestedSlot = (setup / 6) % 3 - 1;
            loot.rememberNpcPositions(std::vector<float>(16, 0.0f), 0.5);
            loot.accept(opcode, first, snapshot, 1.0);
            loot.accept(opcode, second, snapshot, 30.0);
            break;
        }
        case 3: {
            BattlePassState state(noSend);
            state.pendingOpen = 1;
            state.pendingClaim = 2;
            state.pendingPeers = 1;
            state.requestSerial = (setup & 0x80) != 0 ? -1 : 0;
            state.accept(opcode, first, snapshot, 1.0);
            state.accept(opcode, second, snapshot, 2.0);
            break;
        }
        case 4: {
            FgwRankState state(noSend);
            state.board = (setup & 0x80) != 0 ? 84 : 0;
            state.accept(opcode, first);
            state.accept(opcode, second);
            break;
        }
        default: {
            // The combat packet as a list of values: four bytes per value.
            ActiveEffects effects;
            for (std::int32_t id = 0; id < 8; ++id) {
                auto spec = std::make_shared<EffectSpec>();
                spec->id = id;
                spec->kind = id % 10;
                spec->type = id;
                spec->durationSeconds = id * 10;
                effects.specs.emplace(id, spec);
            }
            const std::vector<std::uint8_t>& bytes = first.bytes();
            std::vector<std::int32_t> values(bytes.size() / 4);
            if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 4);
            effects.accept(values, snapshot, 1.0);
            effects.accept(values, snapshot, 100.0);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    try {
        offer(data[0], std::vector<std::uint8_t>(data + 1, data + size));
    } catch (const qv::core::protocol::ProtocolError&) {
    }
    return 0;
}

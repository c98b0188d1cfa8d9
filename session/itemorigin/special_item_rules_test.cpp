#include "session/itemorigin/special_item_rules.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

constexpr int kSlot = 20;

std::shared_ptr<Item> scroll() {
    auto item = std::make_shared<Item>();
    item->id = 700112000;
    item->serial = 44;
    item->count = 3;
    item->serialText = "Usta";
    return item;
}

struct Fixture {
    Snapshot now;
    SpecialItemUse use;
    Fixture() {
        now.inWorld = true;
        now.hp = 100;
        now.id = 4001;
        now.zone = 21;
        now.name = "Çağrı";
        now.itemsRevision = 9;
        now.items[kSlot] = scroll();
        use.itemId = 700112000;
        use.characterId = 4001;
        use.zone = 21;
        use.characterName = "Çağrı";
        use.slot = kSlot;
        use.itemsRevision = 9;
        use.item = scroll();
    }
};

TEST(SpecialItemRulesTest, UsableOnlyWhileNothingChanged) {
    EXPECT_TRUE(isSpecialItemUsable(Fixture().use, Fixture().now));

    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
    };
    const std::vector<Case> cases = {
        {"other item", [](Fixture& f) { f.use.itemId = 700114000; }},
        {"not in the world", [](Fixture& f) { f.now.inWorld = false; }},
        {"dead", [](Fixture& f) { f.now.hp = 0; }},
        {"busy", [](Fixture& f) { f.now.busy = true; }},
        {"other character", [](Fixture& f) { f.now.id = 4002; }},
        {"other zone", [](Fixture& f) { f.now.zone = 22; }},
        {"other name", [](Fixture& f) { f.now.name = "Cagri"; }},
        {"items changed", [](Fixture& f) { f.now.itemsRevision = 10; }},
        {"slot outside the bag", [](Fixture& f) { f.use.slot = 13; f.now.items[13] = scroll(); }},
        {"slot 42", [](Fixture& f) { f.use.slot = 42; f.now.items[42] = scroll(); }},
        {"empty slot", [](Fixture& f) { f.now.items[kSlot] = nullptr; }},
        {"count changed", [](Fixture& f) { auto i = scroll(); i->count = 2; f.now.items[kSlot] = i; }},
        {"text changed", [](Fixture& f) { auto i = scroll(); i->serialText = "Çırak"; f.now.items[kSlot] = i; }},
        {"no copy but an item", [](Fixture& f) { f.use.item = nullptr; }},
        {"stale origin", [](Fixture& f) {
             auto origin = std::make_shared<ItemOriginData>();
             origin->itemId = 700112000;
             auto i = scroll();
             i->origin = origin;  // its owner is gone
             f.now.items[kSlot] = i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.change(f);
        EXPECT_FALSE(isSpecialItemUsable(f.use, f.now));
    }
}

TEST(SpecialItemRulesTest, EmptiedSlotWithoutCopyAndLiveOrigins) {
    Fixture emptied;
    emptied.use.item = nullptr;
    emptied.now.items[kSlot] = std::make_shared<Item>();
    EXPECT_TRUE(isSpecialItemUsable(emptied.use, emptied.now));

    Fixture bound;
    auto owner = std::make_shared<ItemOriginOwner>();
    auto origin = std::make_shared<ItemOriginData>();
    origin->itemId = 700112000;
    origin->owner = owner;
    auto item = scroll();
    item->origin = origin;
    bound.now.items[kSlot] = item;
    EXPECT_TRUE(isSpecialItemUsable(bound.use, bound.now));
    owner->alive = false;
    EXPECT_FALSE(isSpecialItemUsable(bound.use, bound.now));

    for (std::int64_t id : {700113000LL, 810096000LL}) {
        Fixture other;
        other.use.itemId = id;
        EXPECT_TRUE(isSpecialItemUsable(other.use, other.now)) << id;
    }
}

}  // namespace
}  // namespace qv::core

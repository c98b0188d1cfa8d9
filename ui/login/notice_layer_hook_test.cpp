#include "ui/login/notice_layer_hook.h"

#include <gtest/gtest.h>

#include "core/diag/log.h"

namespace qv::ui {
namespace {

TEST(NoticeLayerHookTest, ConfirmsOnlyAMarkedCheckedVisibleIdleLayer) {
    struct Case {
        const char* name;
        bool hidden;
        bool confirming;
        bool marked;
        bool checkPasses;
        bool started;
    };
    const Case cases[] = {
        {"marked and checked", false, false, true, true, true},
        {"hidden", true, false, true, true, false},
        {"already confirming", false, true, true, true, false},
        {"first entry not marked", false, false, false, true, false},
        {"check refuses", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int confirmed = 0;
        NoticeLayerHook layer;
        layer.hidden = c.hidden;
        layer.confirming = c.confirming;
        layer.firstEntryMarked = c.marked;
        layer.check = [&c] { return c.checkPasses; };
        layer.onConfirm = [&confirmed] { ++confirmed; };
        EXPECT_EQ(layer.confirm(), c.started);
        EXPECT_EQ(confirmed, c.started ? 1 : 0);
        // A second press while the first confirmation runs is refused.
        EXPECT_FALSE(layer.confirm());
        EXPECT_EQ(confirmed, c.started ? 1 : 0);
    }
}

TEST(NoticeLayerHookTest, EmptyCallablesAreReportedNotCalled) {
    NoticeLayerHook withoutCheck;
    withoutCheck.firstEntryMarked = true;
    withoutCheck.check = nullptr;
    const unsigned before = core::emptyCallbackCount();
    EXPECT_FALSE(withoutCheck.confirm());
    EXPECT_EQ(core::emptyCallbackCount(), before + 1);

    NoticeLayerHook withoutConfirm;
    withoutConfirm.firstEntryMarked = true;
    withoutConfirm.onConfirm = nullptr;
    EXPECT_TRUE(withoutConfirm.confirm());
    EXPECT_TRUE(withoutConfirm.confirming);
    EXPECT_EQ(core::emptyCallbackCount(), before + 2);
}

}  // namespace
}  // namespace qv::ui

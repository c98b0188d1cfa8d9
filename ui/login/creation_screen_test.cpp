#include "ui/login/creation_screen.h"

#include <gtest/gtest.h>

#include "core/diag/log.h"
#include "ui/login/entry_view.h"

namespace qv::ui {
namespace {

TEST(LoginViewHooksTest, UnwiredViewsDoNothingAndEmptiedHooksAreReported) {
    CreationScreen creation;
    EntryView entry;
    const unsigned before = core::emptyCallbackCount();
    // The defaults stand in for a view the platform has not wired yet.
    creation.option(1);
    creation.slider(0.5f);
    creation.recolourPreview(3);
    creation.hairFields(true, false);
    creation.syncHairFields(true);
    creation.updateView();
    entry.reset();
    EXPECT_EQ(core::emptyCallbackCount(), before);

    creation.onOption = nullptr;
    creation.onHairFields = nullptr;
    entry.onReset = nullptr;
    creation.option(1);
    creation.hairFields(true, true);
    entry.reset();
    EXPECT_EQ(core::emptyCallbackCount(), before + 3);
}

}  // namespace
}  // namespace qv::ui

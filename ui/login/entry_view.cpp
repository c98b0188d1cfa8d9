#include "ui/login/entry_view.h"

#include "ui/login/view_hook.h"

namespace qv::ui {

void EntryView::reset() const { callViewHook(onReset, "EntryView::reset"); }

void EntryView::transition() const { callViewHook(onTransition, "EntryView::transition"); }

}  // namespace qv::ui

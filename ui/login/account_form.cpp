#include "ui/login/account_form.h"

#include "ui/login/view_hook.h"

namespace qv::ui {

void AccountForm::show() const { callViewHook(onShow, "AccountForm::show"); }

void AccountForm::action(int index) const { callViewHook(onAction, "AccountForm::action", index); }

}  // namespace qv::ui

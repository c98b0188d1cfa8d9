// The shell's dialogs and text fields as the ports reach them.
//
// `confirm` and `openInput` make a dialog, store it under a fresh id (ids
// only grow), give it the keyboard and return the id; it ends by its own
// callbacks (accept, cancel, Escape: then `close`, whose `onClosed` drops it),
// by `closeDialog` (hidden at once, `onClosed` on the next task turn) or by
// `dropDialogsSilently` (no callback). A dropped dialog waits in `retired`
// until the main loop deletes it after the frame. Login fields live under
// their key from `showField` to `hideField`; embedded fields under their
// host surface. The keyboard belongs to at most one text target
// (`updateIme`). UI thread only.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/diag/log.h"
#include "core/encoding/utf8.h"
#include "core/secure/wipe.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/login/login_ui.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/embedded_field.h"

namespace pcshell {
namespace {

constexpr std::uint32_t kErrorHintColour = 0xFFFF6060;

DialogSurface* asDialog(const std::unique_ptr<qv::ui::Surface>& surface) {
    return dynamic_cast<DialogSurface*>(surface.get());
}

// Hidden, with no hover left, as leaving or removing retires it.
void retireFromView(FieldSurface& field) {
    field.regions.pointerInside = false;
    field.hide();
}

}  // namespace

void PcShell::updateIme(TextTarget* target) {
    if (target == focusedTarget) return;
    if (focusedTarget != nullptr) focusedTarget->setFocused(false);
    focusedTarget = target;
    pc::imeEnable(target != nullptr);
    if (target == nullptr) return;
    releaseHeldInput(target == &chatLine_ && worldState_ == 1);
    target->setFocused(true);
    const qv::ui::RectF caret = target->caretRect();
    pc::imePlace(static_cast<std::int32_t>(caret.left), static_cast<std::int32_t>(caret.top),
                 static_cast<std::int32_t>(caret.bottom - caret.top));
}

std::int32_t PcShell::storeDialog(std::unique_ptr<DialogSurface> dialog) {
    const std::int32_t id = nextDialogId++;
    DialogSurface& stored = *dialog;
    stored.layout(viewport_.width, viewport_.height);
    dialogs[id] = std::move(dialog);
    if (worldState_ == 1) worldDialogs.insert(id);
    updateIme(&stored);
    redrawRequested = true;
    return id;
}

std::int32_t PcShell::confirm(qv::ui::ConfirmRequest request) {
    const std::int32_t id = nextDialogId;
    auto dialog = std::make_unique<DialogSurface>(platform_.get(), uiScale);
    dialog->title = request.title;
    dialog->message = request.message;
    dialog->confirmLabel = request.confirmLabel;
    dialog->cancelLabel = request.cancelLabel;
    auto shared = std::make_shared<qv::ui::ConfirmRequest>(std::move(request));
    DialogSurface* self = dialog.get();
    dialog->onAccept = [shared, self] {
        if (shared->onConfirm) shared->onConfirm();
        self->close();
    };
    dialog->onClosed = [this, shared, id] {
        dropDialog(id);
        if (shared->onClose) shared->onClose();
    };
    return storeDialog(std::move(dialog));
}

std::int32_t PcShell::openInput(qv::ui::TextInputRequest request) {
    const std::int32_t id = nextDialogId;
    auto dialog = std::make_unique<DialogSurface>(platform_.get(), uiScale);
    dialog->title = request.title;
    dialog->message = request.message;
    dialog->inputMode = true;
    dialog->password = request.password;
    dialog->maxLength = request.maxLength;
    dialog->withRecipient = request.withRecipient;
    dialog->recipientFixed = request.recipientFixed;
    dialog->options = request.options;
    dialog->option = request.option;
    dialog->text = qv::core::text::toUtf32(request.text);
    dialog->recipient = qv::core::text::toUtf32(request.recipient);
    if (request.password) qv::core::secureWipe(request.text);
    auto shared = std::make_shared<qv::ui::TextInputRequest>(std::move(request));
    DialogSurface* self = dialog.get();
    dialog->onAccept = [shared, self] {
        if (!shared->validate) {
            self->close();
            return;
        }
        std::string recipient = qv::core::text::fromUtf32(self->recipient);
        std::string text = qv::core::text::fromUtf32(self->text);
        const qv::ui::TextInputRequest::Verdict verdict = shared->validate(self->option, recipient, text);
        if (self->password) qv::core::secureWipe(text);
        if (verdict.code < 0 && verdict.message.empty()) {
            self->close();
            return;
        }
        self->error = verdict.message;
        self->dirty = true;
    };
    dialog->onDismiss = [shared] {
        if (shared->onCancel) shared->onCancel();
    };
    dialog->onClosed = [this, shared, self, id] {
        std::string text = qv::core::text::fromUtf32(self->text);
        const bool secret = self->password;
        dropDialog(id);
        if (shared->onDone) shared->onDone(text);
        if (secret) qv::core::secureWipe(text);
    };
    return storeDialog(std::move(dialog));
}

void PcShell::dropDialog(std::int32_t id) {
    const auto found = dialogs.find(id);
    if (found == dialogs.end()) return;
    DialogSurface* dialog = asDialog(found->second);
    if (dialog != nullptr && focusedTarget == dialog) updateIme(nullptr);
    if (dialog != nullptr && dialog->password) dialog->wipeTexts();
    retired.push_back(std::move(found->second));
    dialogs.erase(found);
    worldDialogs.erase(id);
    redrawRequested = true;
}

void PcShell::closeDialog(std::int32_t id) {
    const auto found = dialogs.find(id);
    if (found == dialogs.end()) return;
    DialogSurface* dialog = asDialog(found->second);
    if (dialog == nullptr) return;
    dialog->conceal();
    std::function<void()> closed = std::exchange(dialog->onClosed, [] {});
    // A world dialog's answer belongs to the game UI of this world entry.
    if (worldDialogs.count(id) != 0) {
        uiThreadRegistry().post(
            [alive = gameAlive_, closed = std::move(closed)] {
                if (alive->load()) closed();
            },
            0);
        return;
    }
    uiThreadRegistry().post(std::move(closed), 0);
}

void PcShell::dismissDialog(std::int32_t id) { closeDialog(id); }

void PcShell::dropDialogsSilently(const std::set<std::int32_t>& ids) {
    for (const std::int32_t id : ids) {
        const auto found = dialogs.find(id);
        if (found == dialogs.end()) continue;
        if (DialogSurface* dialog = asDialog(found->second)) {
            dialog->onAccept = [] {};
            dialog->onDismiss = [] {};
            dialog->onClosed = [] {};
            dialog->conceal();
            if (focusedTarget == dialog) {
                dialog->setFocused(false);
                focusedTarget = nullptr;
                pc::imeEnable(false);
            }
            dialog->wipeTexts();
        }
        retired.push_back(std::move(found->second));
        dialogs.erase(found);
    }
}

DialogSurface* PcShell::topDialog() {
    if (dialogs.empty()) return nullptr;
    return asDialog(dialogs.rbegin()->second);
}

// --- login fields

FieldSurface* PcShell::loginField(const std::string& key) {
    const auto found = loginFields.find(key);
    return found != loginFields.end() ? found->second.get() : nullptr;
}

void PcShell::showField(const std::string& key, qv::ui::RectF rectangle, bool masked, float fontSize,
                        std::int32_t textColor, std::int32_t maxLength) {
    std::unique_ptr<FieldSurface>& slot = loginFields[key];
    if (!slot) {
        slot = std::make_unique<FieldSurface>(platform_.get(), key);
        slot->onTap = [this](FieldSurface& field) { updateIme(&field); };
        slot->onSubmit = [this](FieldSurface& field) {
            if (field.fieldKey != "account") return;
            if (FieldSurface* password = loginField("password")) updateIme(password);
        };
        slot->onLoginSubmit = [this](FieldSurface& field) { loginSubmit(field); };
    }
    FieldSurface& field = *slot;
    field.x = static_cast<std::int32_t>(rectangle.left);
    field.y = static_cast<std::int32_t>(rectangle.top);
    field.width = std::max(static_cast<std::int32_t>(rectangle.width()), 1);
    field.height = std::max(static_cast<std::int32_t>(rectangle.height()), 1);
    field.masked = masked;
    field.textSize = fontSize;
    field.textColor = static_cast<std::uint32_t>(textColor);
    field.maxLength = maxLength;
    field.visible = true;
    field.dirty = true;
    std::erase(loginFieldOrder_, key);
    loginFieldOrder_.push_back(key);
    redrawRequested = true;
}

void PcShell::loginSubmit(FieldSurface& field) {
    FieldSurface* account = loginField("account");
    FieldSurface* password = loginField("password");
    if (field.fieldKey == "account" && (password == nullptr || password->text.empty())) {
        if (password != nullptr) updateIme(password);
        return;
    }
    if (field.fieldKey == "password" && account != nullptr && account->text.empty()) {
        updateIme(account);
        return;
    }
    pc::debugLog("giriş: Enter (" + field.fieldKey + ") → Login");
    if (loginUi_ && loginUi_->accountFormReady() && loginUi_->submitAccount) loginUi_->submitAccount();
}

void PcShell::styleField(const std::string& key, const qv::ui::EmbeddedField& style) {
    if (FieldSurface* field = loginField(key)) field->applyStyle(style);
}

void PcShell::hideField(const std::string& key) {
    const auto found = loginFields.find(key);
    if (found == loginFields.end()) return;
    if (focusedTarget == found->second.get()) updateIme(nullptr);
    found->second->wipeText();
    retireFromView(*found->second);
    retiredFields_.push_back(std::move(found->second));
    loginFields.erase(found);
    std::erase(loginFieldOrder_, key);
    redrawRequested = true;
}

// The one integer property a login field has: whether it takes input.
void PcShell::setFieldValue(const std::string& key, std::int32_t value) {
    if (FieldSurface* field = loginField(key)) {
        field->enabled = value != 0;
        field->dirty = true;
    }
}

std::string PcShell::fieldText(const std::string& key) {
    const FieldSurface* field = loginField(key);
    return field != nullptr ? field->textUtf8() : std::string();
}

void PcShell::setFieldText(const std::string& key, const std::string& text) {
    if (FieldSurface* field = loginField(key)) field->setText(text);
    redrawRequested = true;
}

// --- embedded fields

FieldSurface* PcShell::embeddedField(const qv::ui::Surface* host) {
    const auto found = embeddedFields.find(host);
    return found != embeddedFields.end() ? found->second.field.get() : nullptr;
}

void PcShell::embedStyledField(qv::ui::Surface* host, const qv::ui::EmbeddedField& style) {
    if (host == nullptr) return;
    EmbeddedEntry& entry = embeddedFields[host];
    if (entry.field && focusedTarget == entry.field.get()) updateIme(nullptr);
    entry.field = std::make_unique<FieldSurface>(platform_.get(), "embedded");
    entry.style = style;
    FieldSurface& field = *entry.field;
    field.textSize = style.textSize;
    field.textColor = style.textColor;
    field.hintColor = style.hintColor;
    field.background = style.background;
    field.hint = style.hint;
    field.padding = static_cast<std::int32_t>(style.padding);
    field.maxLength = style.maxLength;
    field.applyStyle(style);
    field.masked = style.masked;
    field.onTap = [this](FieldSurface& tapped) { updateIme(&tapped); };
    const bool keepFocus = style.keepFocus;
    const std::function<void()> submitted = style.onSubmit;
    field.onSubmit = [this, keepFocus, submitted](FieldSurface&) {
        if (!keepFocus) updateIme(nullptr);
        if (submitted) submitted();
    };
    field.onLoginSubmit = field.onSubmit;
    if (!style.tabSubmits) field.onTab = [this](FieldSurface&) { updateIme(nullptr); };
    field.topLayer = host->topLayer;
    field.setText(style.text);
    field.x = host->x + static_cast<std::int32_t>(style.x);
    field.y = host->y + static_cast<std::int32_t>(style.y);
    field.width = std::max(static_cast<std::int32_t>(style.width), 1);
    field.height = std::max(static_cast<std::int32_t>(style.height), 1);
    field.visible = true;
    field.dirty = true;
    if (style.autofocus) updateIme(&field);
    redrawRequested = true;
}

std::string PcShell::embeddedText(const qv::ui::Surface* host) {
    const FieldSurface* field = embeddedField(host);
    return field != nullptr ? field->textUtf8() : std::string();
}

void PcShell::setEmbeddedText(const qv::ui::Surface* host, const std::string& text) {
    FieldSurface* field = embeddedField(host);
    if (field == nullptr || field->textUtf8() == text) return;
    field->setText(text);
    redrawRequested = true;
}

void PcShell::showEmbeddedError(const qv::ui::Surface* host, const std::string& text) {
    FieldSurface* field = embeddedField(host);
    if (field == nullptr || text.empty()) return;
    field->hint = text;
    field->hintColor = kErrorHintColour;
    field->dirty = true;
    updateIme(field);
    showToast(text);
    redrawRequested = true;
}

void PcShell::removeEmbeddedField(const qv::ui::Surface* host) {
    const auto found = embeddedFields.find(host);
    if (found == embeddedFields.end()) return;
    if (found->second.field) {
        if (focusedTarget == found->second.field.get()) updateIme(nullptr);
        found->second.field->wipeText();
        retireFromView(*found->second.field);
        retiredFields_.push_back(std::move(found->second.field));
    }
    embeddedFields.erase(found);
    redrawRequested = true;
}

}  // namespace pcshell

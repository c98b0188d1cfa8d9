// The chat line: the text target that gives the keyboard to the game's chat
// input line, and the window callbacks that feed keys and characters in.
#include <string>

#include "core/diag/log.h"
#include "core/encoding/utf8.h"
#include "platform/pc/desktop/clipboard.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/gameui/game_ui.h"
#include "ui/social/chat_panel.h"

namespace pcshell {
namespace {

constexpr std::int32_t kEnd = 35;
constexpr std::int32_t kHome = 36;
constexpr std::int32_t kLeft = 37;
constexpr std::int32_t kRight = 39;
constexpr std::int32_t kDelete = 46;
constexpr std::int32_t kKeyV = 86;
constexpr std::uint32_t kEnter = 13;
constexpr std::uint32_t kEscape = 27;
constexpr std::uint32_t kTab = 9;

bool continuation(const std::string& text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

std::int32_t nextBoundary(const std::string& text, std::int32_t caret) {
    auto at = static_cast<std::size_t>(caret);
    if (at < text.size()) ++at;
    while (continuation(text, at)) ++at;
    return static_cast<std::int32_t>(std::min(at, text.size()));
}

}  // namespace

qv::ui::ChatPanel* PcShell::ChatLine::panel() const {
    return shell_.gameUi_ ? shell_.gameUi_->chatPanel : nullptr;
}

bool PcShell::ChatLine::key(std::int32_t virtualKey, bool ctrl, bool /*shift*/) {
    if (virtualKey == kKeyV && ctrl && shell_.gameUi_) {
        if (qv::ui::ChatPanel* chat = panel()) {
            for (const char32_t c : qv::core::text::toUtf32(pc::clipboardText())) {
                if (c > 31) chat->insert(static_cast<std::uint32_t>(c));
            }
        }
        return true;
    }
    qv::ui::ChatPanel* chat = panel();
    if (chat == nullptr || !chat->active) return false;
    const auto length = static_cast<std::int32_t>(chat->text.size());
    switch (virtualKey) {
    case kEnd: chat->caret = length; break;
    case kHome: chat->caret = 0; break;
    case kLeft: {
        std::int32_t at = std::max(std::min(chat->caret, length) - 1, 0);
        while (at > 0 && continuation(chat->text, static_cast<std::size_t>(at))) --at;
        chat->caret = at;
        break;
    }
    case kRight: chat->caret = nextBoundary(chat->text, chat->caret); break;
    case kDelete: {
        const std::int32_t from = std::clamp(chat->caret, 0, length);
        chat->text.erase(static_cast<std::size_t>(from),
                         static_cast<std::size_t>(nextBoundary(chat->text, from) - from));
        break;
    }
    default: return false;
    }
    chat->dirty = true;
    return true;
}

qv::ui::RectF PcShell::ChatLine::caretRect() {
    if (!shell_.gameUi_) return {0, 0, 1, 1};
    const qv::ui::ChatPanel* chat = panel();
    if (chat == nullptr) return {};
    const qv::ui::Surface::Placement p = chat->placement();
    return {p.x, p.y, p.x + p.width, p.y + p.height};
}

void PcShell::ChatLine::setFocused(bool on) {
    focused = on;
    if (on) return;
    qv::ui::ChatPanel* chat = panel();
    if (chat == nullptr || !chat->active) return;
    chat->active = false;
    chat->text.clear();
    chat->caret = chat->mark = 0;
    chat->dirty = true;
}

void PcShell::ChatLine::input(std::uint32_t codePoint) {
    if (!shell_.gameUi_) return;
    if (codePoint == kEnter) {
        if (!shell_.enterConsumed) {
            qv::ui::ChatPanel* chat = panel();
            if (chat != nullptr && chat->active) chat->send();
            shell_.updateIme(nullptr);
            pc::debugLog("sohbet satırı: Enter (gönder/kapat)");
        }
    } else if (codePoint != kEscape && codePoint != kTab) {
        if (qv::ui::ChatPanel* chat = panel()) chat->insert(codePoint);
    }
    shell_.redrawRequested = true;
}

}  // namespace pcshell

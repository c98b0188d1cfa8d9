#include "ui/social/chat_panel.h"

#include <algorithm>
#include <utility>

#include "core/encoding/utf8.h"

namespace qv::ui {

void ChatPanel::onDraw(Canvas& /*canvas*/) {}

void ChatPanel::insert(std::uint32_t codePoint) {
    std::string encoded;
    core::text::appendUtf8(encoded, codePoint);
    const auto at = static_cast<std::size_t>(std::clamp(caret, 0, static_cast<std::int32_t>(text.size())));
    text.insert(at, encoded);
    caret = static_cast<std::int32_t>(at + encoded.size());
    dirty = true;
}

void ChatPanel::send() {
    std::string line = std::exchange(text, std::string());
    active = false;
    caret = mark = 0;
    dirty = true;
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && static_cast<unsigned char>(line[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
    if (begin == end || !onSend) return;
    onSend(line.substr(begin, end - begin));
}

}  // namespace qv::ui

#include "protocol/login/login_messages.h"

#include <string_view>

#include "core/errors/protocol_error.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kMaxTitle = 128;
constexpr std::size_t kMaxBody = 4096;
constexpr std::size_t kMaxBoxes = 3;
constexpr std::string_view kNoBoxes = "<empty>";
// Each box is "title" '#' NUL LF "text" '#'.
constexpr std::string_view kTitleSeparator{"#\0\n", 3};
constexpr char kTextEnd = '#';


}  // namespace

LoginNotice readLoginNotice(Reader& reader) {
    LoginNotice notice;
    notice.title = reader.text(kMaxTitle);
    const std::string body = reader.text(kMaxBody);
    reader.expectEnd();
    if (body == kNoBoxes) return notice;
    if (body.empty()) protocol::refuse("The login notice is empty or invalid.");

    const std::string_view text = body;
    std::size_t from = 0;
    while (from < text.size()) {
        if (notice.boxes.size() == kMaxBoxes) protocol::refuse("The login notice exceeds three boxes.");
        const std::size_t separator = text.find(kTitleSeparator, from);
        if (separator == std::string_view::npos || separator == from) protocol::refuse("Login notice title frame mismatch.");
        const std::size_t textStart = separator + kTitleSeparator.size();
        const std::size_t textEnd = textStart < text.size() ? text.find(kTextEnd, textStart) : std::string_view::npos;
        if (textEnd == std::string_view::npos || textEnd == textStart) protocol::refuse("Login notice text frame mismatch.");

        NoticeBox box{std::string(text.substr(from, separator - from)),
                      std::string(text.substr(textStart, textEnd - textStart))};
        if (box.boxTitle.find('\0') != std::string::npos || box.boxText.find('\0') != std::string::npos)
            protocol::refuse("The login notice text has an invalid NUL.");
        notice.boxes.push_back(std::move(box));
        from = textEnd + 1;
    }
    return notice;
}

}  // namespace qv::core::protocol

#include "assets/items/table_row_views.h"

#include <vector>

namespace qv::core {
namespace {

constexpr char kFieldSeparator = '\t';

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

void forEachTableRow(std::string_view text, const std::function<void(std::span<const std::string_view>)>& row) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isLineBreak(text[end])) ++end;
        const std::string_view line = text.substr(start, end - start);
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
        if (line.empty()) continue;
        fields.clear();
        for (std::size_t fieldStart = 0;;) {
            const std::size_t tab = line.find(kFieldSeparator, fieldStart);
            fields.push_back(line.substr(fieldStart, tab == std::string_view::npos ? tab : tab - fieldStart));
            if (tab == std::string_view::npos) break;
            fieldStart = tab + 1;
        }
        row(fields);
    }
}

}  // namespace qv::core

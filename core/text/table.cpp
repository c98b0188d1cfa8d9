#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr char kFieldSeparator = '\t';

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitFields(std::string_view line, bool keepTrailingEmpty) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(kFieldSeparator, start);
        if (tab == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            break;
        }
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    if (!keepTrailingEmpty) {
        while (fields.size() >= 2 && fields.back().empty()) fields.pop_back();
        if (fields.size() == 1 && fields.front().empty()) fields.clear();
    }
    return fields;
}

std::vector<std::vector<std::string>> readTableRows(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : splitLines(text)) {
        if (line.empty()) continue;
        rows.push_back(splitFields(line, true));
    }
    return rows;
}

}  // namespace qv::core

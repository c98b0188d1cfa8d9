#include "assets/items/split_fields_at_most.h"

namespace qv::core {

std::vector<std::string> splitFieldsAtMost(std::string_view line, std::size_t maximum) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < maximum) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) break;
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

}  // namespace qv::core

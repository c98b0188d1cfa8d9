#include "assets/items/table_row_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/table.h"

namespace qv::core {
namespace {

std::vector<std::vector<std::string>> viewedRows(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    forEachTableRow(text, [&](std::span<const std::string_view> fields) {
        rows.emplace_back(fields.begin(), fields.end());
    });
    return rows;
}

TEST(TableRowViewsTest, SplitsEveryTableAsTheTableReaderDoes) {
    const char* const texts[] = {
        "",
        "\n",
        "\r\n\r\n",
        "a",
        "a\tb\n",
        "a\tb\nc\td",
        "a\r\nb\rc\n\rd\n\ne",
        "\t\n\t\t\nx\t\n\ty",
        " a \t b \r\n",
        "a\r",
        "a\n\r\n\r\rb\t\t",
        "1\t2\t3\t4\t5\n6",
    };
    for (const char* text : texts) EXPECT_EQ(viewedRows(text), readTableRows(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace qv::core

#include "core/text/table.h"

#include "testing/support/seeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;
using qv::core::readTableRows;
using qv::core::splitFields;
using qv::core::splitLines;

TEST(TableTest, SplitLinesTakesEveryBreakStyle) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"\r\r", {"", ""}},
        {"\n\r\n", {"", ""}},
        {"x\r", {"x"}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(splitLines(text), lines) << text;
        qv::testing::writeSeed("tsv", "lines-" + std::to_string(lines.size()) + "-" + std::to_string(text.size()),
                               text);
    }
}

TEST(TableTest, SplitFieldsTrailingEmptyFields) {
    EXPECT_EQ(splitFields("a\tb\t\t", false), (Lines{"a", "b"}));
    EXPECT_EQ(splitFields("a\tb\t\t", true), (Lines{"a", "b", "", ""}));
    EXPECT_EQ(splitFields("", false), Lines{});
    EXPECT_EQ(splitFields("", true), Lines{""});
    EXPECT_EQ(splitFields("\t\t", false), Lines{});
    EXPECT_EQ(splitFields("\ta\t", false), (Lines{"", "a"}));
    EXPECT_EQ(splitFields("a b", false), Lines{"a b"});
}

TEST(TableTest, ReadTableRowsKeepsFieldsAsWritten) {
    const std::string table = "id\tname\tprice\r\n\n1\t Kılıç \t\n \n2\t\t7";
    qv::testing::writeSeed("tsv", "table-rows", table);
    EXPECT_EQ(readTableRows(table), (Rows{
                                        {"id", "name", "price"},
                                        {"1", " Kılıç ", ""},
                                        {" "},
                                        {"2", "", "7"},
                                    }));
    EXPECT_TRUE(readTableRows("\n\r\n").empty());
}

}  // namespace

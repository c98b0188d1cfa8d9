#include "core/jsonarrays/int_matrix.h"

#include <gtest/gtest.h>

#include "core/json/error.h"
#include "core/json/reader.h"
#include "core/json/value.h"

namespace qv::core::json {
namespace {

std::string matrixError(std::string_view text) {
    try {
        readIntMatrix(parseText(text));
    } catch (const JsonError& e) {
        return e.what();
    }
    return "read";
}

TEST(IntMatrixTest, ReadsRowsAndCutsToLow32Bits) {
    const IntMatrix matrix = readIntMatrix(parseText(R"([[1,-2],[],[4294967297,"7"]])"));
    EXPECT_EQ(matrix, (IntMatrix{{1, -2}, {}, {1, 7}}));
    EXPECT_TRUE(readIntMatrix(parseText("[]")).empty());
}

TEST(IntMatrixTest, RejectsNonArrayRowsAndNonIntegerEntries) {
    EXPECT_EQ(matrixError("[[1],2]"), "matrix row");
    EXPECT_EQ(matrixError(R"([[1,2,"x"]])"), "JSONArray[2] is not an int.");
    EXPECT_EQ(matrixError("[[null]]"), "JSONArray[0] is not an int.");
    EXPECT_EQ(matrixError("[[[1]]]"), "JSONArray[0] is not an int.");
}

}  // namespace
}  // namespace qv::core::json

#include "core/jsonarrays/int_matrix.h"

#include <string>

#include "core/json/error.h"
#include "core/json/value.h"

namespace qv::core::json {

std::vector<std::int32_t> readIntArray(const Value& array) {
    std::vector<std::int32_t> numbers;
    numbers.reserve(array.elements.size());
    for (std::size_t i = 0; i < array.elements.size(); ++i) {
        std::int64_t number = 0;
        if (!array.elements[i].asLong(number)) {
            throw JsonError("JSONArray[" + std::to_string(i) + "] is not an int.");
        }
        numbers.push_back(static_cast<std::int32_t>(number));
    }
    return numbers;
}

IntMatrix readIntMatrix(const Value& array) {
    IntMatrix matrix;
    matrix.reserve(array.elements.size());
    for (const Value& row : array.elements) {
        if (row.type != Type::Array) throw JsonError("matrix row");
        matrix.push_back(readIntArray(row));
    }
    return matrix;
}

}  // namespace qv::core::json

#include "core/jsonarrays/opt_array.h"

#include "core/json/value.h"

namespace qv::core::json {

const Value* optArray(const Value& object, std::string_view key) {
    const Value* member = object.find(key);
    return member != nullptr && member->type == Type::Array ? member : nullptr;
}

}  // namespace qv::core::json

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/error.h"

namespace qv::core::json {

class KeyIndex;

enum class Type : std::int32_t {
    Null = 0,
    Boolean = 1,
    Number = 2,
    String = 3,
    Array = 4,
    Object = 5,
};

// One JSON value. Built by the reader and then only read; the fields are
// public because every consumer of the library reads them directly.
class Value {
public:
    using Member = std::pair<std::string, Value>;

    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    // The number exactly as written, so integers never lose digits by going
    // through the floating-point value.
    std::string numberText;
    std::string text;
    std::vector<Value> elements;
    // Members in the order of their first appearance in the document.
    std::vector<Member> members;
    // Key -> position in `members`. Copies share it: the positions are the
    // same in both and nothing changes them once the reader is done.
    std::shared_ptr<const KeyIndex> keyIndex;

    // User-provided so that value-initialisation does not zero the whole
    // object before the member initialisers run again.
    Value() noexcept {}
    Value(const Value&) = default;
    Value& operator=(const Value&) = default;
    // A moved-from value is an empty null, not an object without members.
    Value(Value&& other) noexcept;
    Value& operator=(Value&& other) noexcept;
    ~Value() = default;

    // Plain text of a scalar: "null", "true"/"false", the number text, or the
    // string's bytes; empty for arrays and objects.
    std::string toString() const;

    const Value* find(std::string_view key) const;
    const Value& get(std::string_view key) const;
    const Value& getObject(std::string_view key) const;
    const Value& getArray(std::string_view key) const;
    std::int64_t getLong(std::string_view key) const;
    // Low 32 bits of the 64-bit value, without a range check.
    std::int32_t getInt(std::string_view key) const;
    std::string getString(std::string_view key) const;

    bool optBoolean(std::string_view key, bool fallback) const;
    double optDouble(std::string_view key, double fallback) const;
    std::int64_t optLong(std::string_view key, std::int64_t fallback) const;
    std::int32_t optInt(std::string_view key, std::int32_t fallback) const;
    const Value* optObject(std::string_view key) const;
    std::string optString(std::string_view key, std::string_view fallback) const;

    bool asDouble(double& out) const;
    bool asLong(std::int64_t& out) const;

    // The one change a read value allows: on an object, replaces the value of
    // the first member named `key`, or appends the member; the object gets a
    // key index of its own (copies made before keep theirs).
    void addMember(std::string key, Value value);
    // The element at `index` of an array as a number (a number, or a string
    // that parses whole); NaN for anything else, a missing index or a value
    // that is not an array.
    double optDoubleAt(std::size_t index) const;

    const Value& at(std::size_t index) const;
    // Element count of an array, member count otherwise (0 for scalars).
    std::size_t size() const;
    double numberAt(std::size_t index) const;
};

// Inline: the reader moves every value it builds at least once.
inline Value::Value(Value&& other) noexcept
    : type(other.type),
      boolean(other.boolean),
      number(other.number),
      numberText(std::move(other.numberText)),
      text(std::move(other.text)),
      elements(std::move(other.elements)),
      members(std::move(other.members)),
      keyIndex(std::move(other.keyIndex)) {
    other.type = Type::Null;
    other.boolean = false;
    other.number = 0.0;
    other.numberText.clear();
    other.text.clear();
}

inline Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    type = other.type;
    boolean = other.boolean;
    number = other.number;
    numberText = std::move(other.numberText);
    text = std::move(other.text);
    elements = std::move(other.elements);
    members = std::move(other.members);
    keyIndex = std::move(other.keyIndex);
    other.type = Type::Null;
    other.boolean = false;
    other.number = 0.0;
    other.numberText.clear();
    other.text.clear();
    other.elements.clear();
    other.members.clear();
    return *this;
}

}  // namespace qv::core::json

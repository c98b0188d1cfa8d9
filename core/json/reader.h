#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"

namespace qv::core::json {

// Maximum nesting; every value counts while it is parsed, scalars included.
inline constexpr std::uint64_t kMaxDepth = 512;

// One parse of one document. Strict about structure (no trailing commas, no
// comments, nothing after the document), lenient about content: numbers are
// any run of number characters and keep their text, strings take any bytes.
class Reader {
public:
    // The reader works on the caller's text in place; it must outlive the parse.
    Reader(std::string_view source, bool rejectDuplicateKeys);

    Value& parse(Value& out);
    Value& parseValue(Value& out);
    std::string parseString();
    void expect(char character);
    char peek();
    void skipWhitespace();
    std::uint16_t readUnicodeUnit();

    std::uint64_t position() const { return position_; }
    std::uint64_t depth() const { return depth_; }

private:
    // Parses into a value that is still default-constructed.
    void parseFresh(Value& out);
    void parseObject(Value& out);
    void parseArray(Value& out);
    void parseNumber(Value& out);
    void appendEscape(std::string& text);
    bool atEnd() const { return position_ >= source_.size(); }

    std::string_view source_;
    bool rejectDuplicateKeys_;
    std::uint64_t position_ = 0;
    std::uint64_t depth_ = 0;
    // Elements and members of the containers being parsed collect here, so
    // that each finished container is allocated once at its exact size.
    std::vector<Value> elementStack_;
    std::vector<Value::Member> memberStack_;
};

// The usual entry point: duplicate keys replace earlier values.
Value parseText(std::string_view text);

}  // namespace qv::core::json

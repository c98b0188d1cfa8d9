#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
    // Skips blanks, then consumes `character` or fails.
    void expect(char character) {
        skipWhitespace();
        if (atEnd() || source_[position_] != character) failExpecting(character);
        ++position_;
    }
    char peek();
    // Advances over space, tab, line feed and carriage return, nothing else.
    void skipWhitespace() {
        while (position_ < source_.size()) {
            const char c = source_[position_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
            ++position_;
        }
    }
    std::uint16_t readUnicodeUnit();

    std::uint64_t position() const { return position_; }
    std::uint64_t depth() const { return depth_; }

private:
    // Parses into a value that is still default-constructed.
    void parseFresh(Value& out);
    void parseObject(Value& out);
    void parseArray(Value& out);
    void parseNumber(Value& out);
    [[noreturn]] void failExpecting(char character) const;
    void readString(std::string& target);
    void appendEscape(std::string& text);
    bool atEnd() const { return position_ >= source_.size(); }

    std::string_view source_;
    bool rejectDuplicateKeys_;
    std::uint64_t position_ = 0;
    std::uint64_t depth_ = 0;
    std::string escaped_;  // reused while decoding strings with escapes

    // Documents repeat the same key sequence in object after object. The last
    // sequence seen for each first-key hash is kept with its index, and an
    // object with exactly those keys shares that index instead of building
    // its own (the positions are the same, so the index is the same).
    struct Shape {
        std::vector<std::string> keys;
        std::shared_ptr<const KeyIndex> index;
        std::uint64_t generation = 0;  // changes whenever the slot is replaced
    };
    static constexpr std::size_t kShapeSlots = 64;
    static constexpr std::size_t kMaxShapeKeys = 32;
    static std::shared_ptr<KeyIndex> indexOfKeys(const std::vector<Value::Member>& members, std::size_t count);
    std::array<Shape, kShapeSlots> shapes_;
    std::uint64_t shapeGeneration_ = 0;

    // Values are built in place in their container, which is reserved from
    // the remembered shape (objects) or from the size of the last array in
    // the same place: the same member of the same shape, or an element of an
    // array at the same depth. A wrong guess only costs a regrowth, and the
    // cap keeps a misleading document from reserving much it does not use.
    static constexpr std::uint8_t kMaxArraySizeHint = 16;
    std::array<std::array<std::uint8_t, kMaxShapeKeys>, kShapeSlots> memberArraySizes_{};
    std::array<std::uint8_t, kMaxDepth + 1> elementArraySizes_{};
    std::uint8_t unplacedArraySize_ = 0;
    std::uint8_t* arraySizeHint_ = &unplacedArraySize_;  // for the next array parsed
};

// The usual entry point: duplicate keys replace earlier values.
Value parseText(std::string_view text);

}  // namespace qv::core::json

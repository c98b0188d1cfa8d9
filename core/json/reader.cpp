#include "core/json/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/json/decimal.h"
#include "core/json/key_index.h"

namespace qv::core::json {
namespace {

constexpr const char* kTooDeepText = "JSON çok derin";
constexpr const char* kUnexpectedEndText = "Beklenmeyen JSON sonu";
constexpr const char* kExpectedText = "JSON beklenen: ";
constexpr const char* kDuplicateKeyText = "Yinelenen JSON anahtarı";
constexpr const char* kObjectSeparatorText = "JSON nesne ayırıcı";
constexpr const char* kArraySeparatorText = "JSON dizi ayırıcı";
constexpr const char* kInvalidValueText = "Geçersiz JSON değeri";
constexpr const char* kUnclosedStringText = "Kapanmamış JSON metni";
constexpr const char* kInvalidUnicodeText = "Geçersiz \\u";
constexpr const char* kTrailingDataText = "Fazla JSON verisi";

constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
constexpr std::uint32_t kHighSurrogateLast = 0xDBFF;
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kSupplementaryFirst = 0x10000;

[[noreturn, gnu::cold, gnu::noinline]] void fail(const char* text) { throw JsonError(text); }

[[noreturn, gnu::cold, gnu::noinline]] void failExpected(char character) {
    throw JsonError(std::string(kExpectedText) + character);
}

// Bytes that may appear in a number run: digits, signs, point and exponent.
constexpr std::array<bool, 256> kNumberBytes = [] {
    std::array<bool, 256> table{};
    for (char c : std::string_view("0123456789+-.eE")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// Hexadecimal digit values, or -1.
constexpr std::array<std::int8_t, 256> kHexDigits = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<std::int8_t>(10 + i);
        table['A' + i] = static_cast<std::int8_t>(10 + i);
    }
    return table;
}();

// Keys are short: an inline comparison beats a call into the C library.
bool sameText(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i) {
        if (p[i] != q[i]) return false;
    }
    return true;
}

// First index at or after `p` holding a double quote or a backslash, or `n`.
// Sixteen bytes at a time where SSE2 is there (every x86-64), otherwise
// eight: a byte equal to the target leaves a zero byte after the XOR, and
// the lowest flagged zero byte is always a real one.
std::size_t findQuoteOrBackslash(const char* s, std::size_t p, std::size_t n) {
#if defined(__SSE2__)
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i backslashes = _mm_set1_epi8('\\');
    for (; p + 16 <= n; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, quotes), _mm_cmpeq_epi8(bytes, backslashes));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        constexpr std::uint64_t kQuotes = kOnes * '"';
        constexpr std::uint64_t kBackslashes = kOnes * '\\';
        for (; p + 8 <= n; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, s + p, sizeof word);
            const std::uint64_t quotes = word ^ kQuotes;
            const std::uint64_t backslashes = word ^ kBackslashes;
            const std::uint64_t hits =
                (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighBits;
            if (hits != 0) return p + static_cast<std::size_t>(std::countr_zero(hits) >> 3);
        }
    }
#endif
    while (p < n && s[p] != '"' && s[p] != '\\') ++p;
    return p;
}

// The next slot of a container is fresh memory; asking for it while the
// current entry is parsed hides most of the wait for its cache lines.
template <typename Entry>
void prefetchNextSlot(const std::vector<Entry>& entries) {
    if (entries.size() < entries.capacity()) {
        const char* next = reinterpret_cast<const char*>(entries.data() + entries.size());
        for (std::size_t offset = 0; offset < sizeof(Entry); offset += 64) __builtin_prefetch(next + offset, 1);
    }
}

void appendUtf8(std::string& text, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        const char bytes[2] = {static_cast<char>(0xC0 | (codePoint >> 6)),
                               static_cast<char>(0x80 | (codePoint & 0x3F))};
        text.append(bytes, 2);
    } else if (codePoint <= 0xFFFF) {
        const char bytes[3] = {static_cast<char>(0xE0 | (codePoint >> 12)),
                               static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                               static_cast<char>(0x80 | (codePoint & 0x3F))};
        text.append(bytes, 3);
    } else {
        const char bytes[4] = {static_cast<char>(0xF0 | (codePoint >> 18)),
                               static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)),
                               static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                               static_cast<char>(0x80 | (codePoint & 0x3F))};
        text.append(bytes, 4);
    }
}

}  // namespace

Reader::Reader(std::string_view source, bool rejectDuplicateKeys)
    : source_(source), rejectDuplicateKeys_(rejectDuplicateKeys) {}

Value& Reader::parse(Value& out) {
    parseValue(out);
    skipWhitespace();
    if (!atEnd()) fail(kTrailingDataText);
    return out;
}

Value& Reader::parseValue(Value& out) {
    out = Value();
    parseFresh(out);
    return out;
}

void Reader::parseFresh(Value& out) {
    if (++depth_ > kMaxDepth) fail(kTooDeepText);
    skipWhitespace();
    if (atEnd()) fail(kUnexpectedEndText);

    const char* s = source_.data();
    const std::size_t remaining = source_.size() - position_;
    switch (s[position_]) {
    case '{':
        parseObject(out);
        break;
    case '[':
        parseArray(out);
        break;
    case '"':
        out.type = Type::String;
        readString(out.text);
        break;
    // The literals match as prefixes; whatever follows is the caller's to judge.
    case 't':
        if (remaining >= 4 && std::memcmp(s + position_, "true", 4) == 0) {
            out.type = Type::Boolean;
            out.boolean = true;
            position_ += 4;
            break;
        }
        parseNumber(out);
        break;
    case 'f':
        if (remaining >= 5 && std::memcmp(s + position_, "false", 5) == 0) {
            out.type = Type::Boolean;
            position_ += 5;
            break;
        }
        parseNumber(out);
        break;
    case 'n':
        if (remaining >= 4 && std::memcmp(s + position_, "null", 4) == 0) {
            position_ += 4;
            break;
        }
        parseNumber(out);
        break;
    default:
        parseNumber(out);
        break;
    }
    --depth_;
}

void Reader::parseObject(Value& out) {
    ++position_;
    out.type = Type::Object;
    skipWhitespace();
    if (atEnd()) fail(kUnexpectedEndText);
    if (source_[position_] == '}') {
        ++position_;
        return;
    }

    std::vector<Value::Member>& members = out.members;
    std::size_t shapeSlot = 0;
    std::uint64_t shapeGeneration = 0;
    // While the keys so far equal the remembered shape's, they are distinct
    // and need no index yet; the first difference builds one.
    bool matched = true;
    std::shared_ptr<KeyIndex> index;
    for (;;) {
        const std::size_t position = members.size();
        if (position == 0) {
            // The first key picks the shape, which sizes the members before any is built.
            std::string key;
            readString(key);
            shapeSlot = KeyIndex::hash(key) % kShapeSlots;
            shapeGeneration = shapes_[shapeSlot].generation;
            members.reserve(shapes_[shapeSlot].keys.size());
            prefetchNextSlot(members);
            members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)), std::tuple<>());
        } else {
            readString(members.emplace_back(std::piecewise_construct, std::tuple<>(), std::tuple<>()).first);
        }
        prefetchNextSlot(members);
        expect(':');
        arraySizeHint_ = position < kMaxShapeKeys ? &memberArraySizes_[shapeSlot][position] : &unplacedArraySize_;
        parseFresh(members.back().second);

        if (matched) {
            const Shape& shape = shapes_[shapeSlot];
            matched = shape.generation == shapeGeneration && position < shape.keys.size() &&
                      sameText(shape.keys[position], members.back().first);
            if (!matched) index = indexOfKeys(members, position);
        }
        if (!matched) {
            const std::uint32_t existing =
                index->insert(members.back().first, static_cast<std::uint32_t>(position), members.data());
            if (existing != KeyIndex::kAbsent) {
                if (rejectDuplicateKeys_) fail(kDuplicateKeyText);
                // The member keeps the place of its first appearance; the last value wins.
                members[existing].second = std::move(members.back().second);
                members.pop_back();
            }
        }

        skipWhitespace();
        if (atEnd()) fail(kUnexpectedEndText);
        const char separator = source_[position_++];
        if (separator == '}') break;
        if (separator != ',') fail(kObjectSeparatorText);
    }

    Shape& shape = shapes_[shapeSlot];
    if (matched && members.size() == shape.keys.size()) {
        out.keyIndex = shape.index;
        return;
    }
    if (matched) index = indexOfKeys(members, members.size());
    if (members.size() <= kMaxShapeKeys) {
        shape.keys.resize(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) shape.keys[i].assign(members[i].first);
        shape.index = index;
        shape.generation = ++shapeGeneration_;
    }
    out.keyIndex = std::move(index);
}

// An index over the first `count` members, whose keys are known to be distinct.
std::shared_ptr<KeyIndex> Reader::indexOfKeys(const std::vector<Value::Member>& members, std::size_t count) {
    auto index = std::make_shared<KeyIndex>();
    for (std::size_t i = 0; i < count; ++i) {
        index->insert(members[i].first, static_cast<std::uint32_t>(i), members.data());
    }
    return index;
}

void Reader::parseArray(Value& out) {
    ++position_;
    out.type = Type::Array;
    if (peek() == ']') {
        ++position_;
        return;
    }

    std::vector<Value>& elements = out.elements;
    std::uint8_t& sizeHint = *arraySizeHint_;
    elements.reserve(sizeHint);
    prefetchNextSlot(elements);
    for (;;) {
        arraySizeHint_ = &elementArraySizes_[depth_];
        // Nothing else touches this vector while the element is parsed.
        Value& element = elements.emplace_back();
        prefetchNextSlot(elements);
        parseFresh(element);

        skipWhitespace();
        if (atEnd()) fail(kUnexpectedEndText);
        const char separator = source_[position_++];
        if (separator == ']') break;
        if (separator != ',') fail(kArraySeparatorText);
    }
    sizeHint = static_cast<std::uint8_t>(std::min<std::size_t>(elements.size(), kMaxArraySizeHint));
}

void Reader::parseNumber(Value& out) {
    const char* s = source_.data();
    const std::size_t n = source_.size();
    const std::size_t start = position_;
    std::size_t p = start;
    while (p < n && kNumberBytes[static_cast<unsigned char>(s[p])]) ++p;
    if (p == start) fail(kInvalidValueText);

    const std::string_view run(s + start, p - start);
    out.type = Type::Number;
    out.numberText.assign(run);
    out.number = decimalPrefix(run);
    position_ = p;
}

std::string Reader::parseString() {
    std::string text;
    readString(text);
    return text;
}

void Reader::readString(std::string& target) {
    expect('"');
    const char* s = source_.data();
    const std::size_t n = source_.size();
    std::size_t start = position_;
    std::size_t p = findQuoteOrBackslash(s, start, n);
    if (p >= n) fail(kUnclosedStringText);
    if (s[p] == '"') {
        target.assign(s + start, p - start);
        position_ = p + 1;
        return;
    }

    // Decode into the reused buffer, then copy once at the final length.
    escaped_.clear();
    for (;;) {
        escaped_.append(s + start, p - start);
        if (s[p] == '"') {
            position_ = p + 1;
            target.assign(escaped_);
            return;
        }
        position_ = p + 1;  // past the backslash
        if (atEnd()) fail(kUnclosedStringText);
        appendEscape(escaped_);
        start = position_;
        p = findQuoteOrBackslash(s, start, n);
        if (p >= n) fail(kUnclosedStringText);
    }
}

void Reader::appendEscape(std::string& text) {
    const char letter = source_[position_++];
    switch (letter) {
    case 'b': text.push_back('\b'); return;
    case 'f': text.push_back('\f'); return;
    case 'n': text.push_back('\n'); return;
    case 'r': text.push_back('\r'); return;
    case 't': text.push_back('\t'); return;
    case 'u': break;
    default: text.push_back(letter); return;  // unknown escapes give the letter itself
    }

    std::uint32_t codePoint = readUnicodeUnit();
    if (codePoint >= kHighSurrogateFirst && codePoint <= kHighSurrogateLast &&
        source_.size() - position_ >= 2 && source_[position_] == '\\' && source_[position_ + 1] == 'u') {
        position_ += 2;
        // The second unit is taken as it comes, low surrogate or not.
        const std::uint32_t low = readUnicodeUnit();
        codePoint = kSupplementaryFirst + (codePoint - kHighSurrogateFirst) * 0x400 + (low - kLowSurrogateFirst);
    }
    appendUtf8(text, codePoint);
}

std::uint16_t Reader::readUnicodeUnit() {
    if (source_.size() - position_ < 4) fail(kInvalidUnicodeText);
    std::uint32_t unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int8_t digit = kHexDigits[static_cast<unsigned char>(source_[position_ + i])];
        if (digit < 0) fail(kInvalidUnicodeText);
        unit = unit << 4 | static_cast<std::uint32_t>(digit);
    }
    position_ += 4;
    return static_cast<std::uint16_t>(unit);
}

void Reader::failExpecting(char character) const {
    if (atEnd()) fail(kUnexpectedEndText);
    failExpected(character);
}

char Reader::peek() {
    skipWhitespace();
    if (atEnd()) fail(kUnexpectedEndText);
    return source_[position_];
}

Value parseText(std::string_view text) {
    Value value;
    Reader(text, false).parse(value);
    return value;
}

}  // namespace qv::core::json

#include "core/json/writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace qv::core::json {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr char kHexDigits[] = "0123456789abcdef";

void appendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '/' && byte != '\\') continue;
        out.append(text.data() + plainStart, i - plainStart);
        plainStart = i + 1;
        switch (byte) {
        case '\b': out.append("\\b"); break;
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\f': out.append("\\f"); break;
        case '\r': out.append("\\r"); break;
        case '"': out.append("\\\""); break;
        case '/': out.append("\\/"); break;
        case '\\': out.append("\\\\"); break;
        default: {
            const char escape[6] = {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
            out.append(escape, sizeof escape);
            break;
        }
        }
    }
    out.append(text.data() + plainStart, text.size() - plainStart);
    out.push_back('"');
}

// Integral values written with a point or an exponent ("1.0", "1e3") come
// out as plain integers; everything else keeps the text it was read with.
void appendNumber(std::string& out, const Value& value) {
    const std::string& numberText = value.numberText;
    const double x = value.number;
    const bool integral = std::isfinite(x) && x >= -kTwoTo63 && x < kTwoTo63 && x == std::trunc(x);
    if (integral && numberText.find_first_of(".eE") != std::string::npos) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(x));
        out.append(digits, result.ptr);
        return;
    }
    out.append(numberText);
}

void appendValue(std::string& out, const Value& value) {
    switch (value.type) {
    case Type::Null: out.append("null"); return;
    case Type::Boolean: out.append(value.boolean ? "true" : "false"); return;
    case Type::Number: appendNumber(out, value); return;
    case Type::String: appendQuoted(out, value.text); return;
    case Type::Array: {
        out.push_back('[');
        bool first = true;
        for (const Value& element : value.elements) {
            if (!first) out.push_back(',');
            first = false;
            appendValue(out, element);
        }
        out.push_back(']');
        return;
    }
    case Type::Object: {
        out.push_back('{');
        bool first = true;
        for (const Value::Member& member : value.members) {
            if (!first) out.push_back(',');
            first = false;
            appendQuoted(out, member.first);
            out.push_back(':');
            appendValue(out, member.second);
        }
        out.push_back('}');
        return;
    }
    }
}

}  // namespace

std::string write(const Value& value) {
    std::string out;
    appendValue(out, value);
    return out;
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

}  // namespace qv::core::json

// Feeds arbitrary bytes to the JSON reader, with duplicate keys allowed and
// refused. A document that reads must write back to text that reads to the
// same text again, every member must be found through its object's index,
// and every number must hold the C library's conversion of its text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/json/error.h"
#include "core/json/reader.h"
#include "core/json/value.h"
#include "core/json/writer.h"

namespace {

using qv::core::json::Type;
using qv::core::json::Value;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void checkTree(const Value& value) {
    if (value.type == Type::Number) {
        const double expected = std::strtod(value.numberText.c_str(), nullptr);
        check(std::memcmp(&expected, &value.number, sizeof expected) == 0);
    }
    for (const Value::Member& member : value.members) {
        check(value.find(member.first) == &member.second);
        checkTree(member.second);
    }
    for (const Value& element : value.elements) checkTree(element);
}

void readAndRoundTrip(std::string_view text, bool rejectDuplicateKeys) {
    Value value;
    try {
        qv::core::json::Reader(text, rejectDuplicateKeys).parse(value);
    } catch (const qv::core::json::JsonError&) {
        return;
    }
    checkTree(value);
    const std::string written = qv::core::json::write(value);
    const Value reread = qv::core::json::parseText(written);  // must not throw
    check(qv::core::json::write(reread) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAndRoundTrip(text, false);
    readAndRoundTrip(text, true);
    return 0;
}

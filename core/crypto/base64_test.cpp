#include "core/crypto/base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qv::core {
namespace {

std::string decoded(std::string_view text) {
    const auto bytes = base64Decode(text);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Base64Decode, Cases) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TWFu", "Man"},
        {"TW Fu\n", "Man"},
        {"\tT\r\nWFu", "Man"},
        {"TWE=", "Ma"},
        {"TWE", "Ma"},
        {"TQ==", "M"},
        {"TW=Fu", "M"},
        {"", ""},
        {"====", ""},
        {"+/+/", "\xfb\xff\xbf"},
        {"AAEC", std::string("\x00\x01\x02", 3)},
        {"Zm9vYmFy", "foobar"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(decoded(text), bytes) << text;
}

TEST(Base64Decode, RefusesBytesOutsideTheAlphabet) {
    for (const std::string& text : std::vector<std::string>{"TW#u", "TW-u", "TW_u", "TWFu\x80", std::string("TW\0u", 4)}) {
        try {
            base64Decode(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "bad base-64");
        }
    }
}

}  // namespace
}  // namespace qv::core

#pragma once

// The text catalogs under "live/" are one stream of whitespace-separated
// tokens read by formatted extraction: decimal integers, decimal floats and
// strings as runs of non-whitespace bytes. Line breaks mean nothing here.
// Extraction always runs under the classic locale, so a German or Turkish
// global locale cannot change how a number reads.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace m3 {

class TokenStream {
public:
    // How reading one group of fields ended.
    enum class Group {
        kRead,     // every field extracted
        kEnd,      // the text ended before the group's first field
        kStopped,  // a field failed: a bad token, a number out of range, or
                   // the text ended inside the group
    };

    explicit TokenStream(const std::vector<std::uint8_t>& bytes);
    explicit TokenStream(std::string text);

    // An unsigned field refuses a minus sign: "-1" is not read as the
    // largest value, the extraction fails.
    bool read(std::uint32_t& value);
    bool read(std::int32_t& value) { return static_cast<bool>(in_ >> value); }
    bool read(float& value) { return static_cast<bool>(in_ >> value); }
    bool read(std::string& value) { return static_cast<bool>(in_ >> value); }
    // One character, the first that is not whitespace.
    bool read(char& value) { return static_cast<bool>(in_ >> value); }

    // Reads the fields in order and stops at the first that fails.
    template <typename... Fields>
    Group group(Fields&... fields) {
        if (atEndOfText()) return Group::kEnd;
        return (read(fields) && ...) ? Group::kRead : Group::kStopped;
    }

    // Reads `count` floats into `out`; false at the first that fails.
    bool readFloats(float* out, std::size_t count);

    // True when nothing but whitespace is left.
    bool atEndOfText();

private:
    std::istringstream in_;
};

}  // namespace m3

#include "render/catalogs/token_stream.h"

#include <locale>

namespace m3 {

TokenStream::TokenStream(const std::vector<std::uint8_t>& bytes)
    : TokenStream(std::string(bytes.begin(), bytes.end())) {}

TokenStream::TokenStream(std::string text) : in_(std::move(text)) { in_.imbue(std::locale::classic()); }

bool TokenStream::read(std::uint32_t& value) {
    if (!(in_ >> std::ws) || in_.peek() == '-') {
        in_.setstate(std::ios::failbit);
        return false;
    }
    return static_cast<bool>(in_ >> value);
}

bool TokenStream::readFloats(float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!(in_ >> out[i])) return false;
    }
    return true;
}

bool TokenStream::atEndOfText() {
    if (!in_) return false;
    in_ >> std::ws;
    return in_.eof();
}

}  // namespace m3

#include "protocol/login/server_address.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kMaxHostLength = 253;

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isValidServerAddress(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength || !isAsciiAlnum(host.front())) return false;
    for (char c : host) {
        if (!isAsciiAlnum(c) && c != '-' && c != '.' && c != ':') return false;
    }
    return true;
}

}  // namespace qv::core::protocol

#include "protocol/login/login_log.h"

#include "core/diag/log.h"

namespace qv::core::net {

void loginLog(std::string_view text, std::int64_t elapsedMs, const std::string& host, std::uint32_t port) {
    std::string line = "LOGIN ";
    line += text;
    line += " elapsedMs=" + std::to_string(elapsedMs) + " endpoint=" + host + ":" + std::to_string(port);
    pc::debugLog(line);
}

}  // namespace qv::core::net

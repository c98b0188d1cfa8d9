#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::core::net {

// One login diagnostics line: the text, the milliseconds since the step
// began and the endpoint. Texts are protocol events and error texts only;
// credentials never reach this line.
void loginLog(std::string_view text, std::int64_t elapsedMs, const std::string& host, std::uint32_t port);

}  // namespace qv::core::net

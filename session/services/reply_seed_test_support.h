#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testing/support/seeds.h"

namespace qv::core::test {

// Hands a reply packet to one of the fuzz targets of the states' replies:
// the input's first byte picks the state the target sets up, the packet
// follows.
inline void seedReply(std::string_view fuzzer, std::string_view name, std::uint8_t setup,
                      const std::vector<std::uint8_t>& packet) {
    std::string bytes(1, static_cast<char>(setup));
    bytes.append(packet.begin(), packet.end());
    qv::testing::writeSeed(fuzzer, name, bytes);
}

}  // namespace qv::core::test

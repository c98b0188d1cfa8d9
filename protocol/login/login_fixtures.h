#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/login/login_messages.h"

// Writers of login-phase server replies, shared by the parser tests, the
// login sequence tests and the scripted peers that play a game server.
namespace qv::testing::login {

using Bytes = std::vector<std::uint8_t>;

// Sarvel entries get the alternative address of the same index, "0.0.0.0"
// (none) when the list is shorter.
Bytes serverListReply(const std::vector<core::protocol::Server>& servers, bool openQv,
                      const std::vector<std::string>& alternatives = {});
Bytes characterListReply(const std::vector<core::protocol::CharacterSlot>& slots, bool openQv);
Bytes loginNoticeReply(const std::string& title, const std::string& body);

// A used slot with the given name; the other values are fixed samples.
core::protocol::CharacterSlot sampleSlot(const std::string& name, bool openQv);

// The values a MYINFO fixture varies; everything else is a fixed sample.
struct MyInfoFields {
    std::uint32_t id = 4711;
    std::string name = "Kaan";
    std::uint8_t nation = 1;
    std::uint8_t level = 35;
    std::int16_t maxHp = 900;
    std::uint64_t exp = 1234;
    std::uint8_t statMarkers[4] = {2, 3, 4, 5};
    std::uint8_t itemEndByte = 0;  // written as the 40th padding byte
    std::uint8_t premiumCount = 2;
    std::uint8_t firstItemSerialNonZero = 1;
    std::size_t trailingBytes = 0;
};
Bytes myInfoReply(const MyInfoFields& fields = {});

}  // namespace qv::testing::login

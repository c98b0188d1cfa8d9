#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {
struct Snapshot;
}

namespace qv::core::protocol {

class Reader;

// One entry of the server list (0xF5). Texts hold the server's bytes.
struct Server {
    std::string address;
    std::string name;
    std::int16_t userCount = 0;
    // The Sarvel dialect only; zero and empty in the OpenQV dialect.
    std::uint16_t value1 = 0;
    std::uint16_t value2 = 0;
    std::uint16_t value3 = 0;
    std::uint16_t value4 = 0;
    std::uint8_t flag = 0;
    std::string zevadKing;
    std::string zevadNotice;
    std::string zudazorKing;
    std::string zudazorNotice;
};

struct SlotItem {
    std::uint32_t itemNumber = 0;
    std::uint16_t itemValue = 0;
};

// One slot of the character list (0x0C); an empty name means an unused slot.
struct CharacterSlot {
    std::string name;
    std::uint8_t race = 0;
    std::uint16_t classCode = 0;
    std::uint8_t valueC = 0;
    std::uint8_t valueD = 0;
    std::uint8_t face = 0;
    std::uint32_t hair = 0;
    std::uint16_t valueG = 0;
    std::vector<SlotItem> items;
};

struct NoticeBox {
    std::string boxTitle;
    std::string boxText;
};

struct LoginNotice {
    std::string title;
    std::vector<NoticeBox> boxes;
};

// Strict readers of the login-phase replies. Each takes the reader just past
// the opcode, reads every field, and fails with ProtocolError (code 0) on any
// count, length or marker out of place, including bytes left over.
std::vector<Server> readServerList(Reader& reader, bool openQv);
std::vector<CharacterSlot> readCharacterSlots(Reader& reader, bool openQv);
LoginNotice readLoginNotice(Reader& reader);
Snapshot readMyInfo(Reader& reader, std::int32_t zone);

}  // namespace qv::core::protocol

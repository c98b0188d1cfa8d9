#include "protocol/login/login_fixtures.h"

#include "protocol/wire/writer.h"

namespace qv::testing::login {

using core::protocol::Writer;

Bytes serverListReply(const std::vector<core::protocol::Server>& servers, bool openQv,
                      const std::vector<std::string>& alternatives) {
    Writer w;
    w.u8(0xF5);
    if (!openQv) w.u16(1);
    w.u8(static_cast<std::uint8_t>(servers.size()));
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const auto& s = servers[i];
        w.writeString16(s.address);
        if (!openQv) w.writeString16(i < alternatives.size() ? alternatives[i] : "0.0.0.0");
        w.writeString16(s.name);
        w.u16(static_cast<std::uint16_t>(s.userCount));
        if (!openQv) {
            w.u16(s.value1).u16(s.value2).u16(s.value3).u16(s.value4).u8(s.flag);
            w.writeString16(s.zevadKing).writeString16(s.zevadNotice);
            w.writeString16(s.zudazorKing).writeString16(s.zudazorNotice);
        }
    }
    return w.take();
}

core::protocol::CharacterSlot sampleSlot(const std::string& name, bool openQv) {
    core::protocol::CharacterSlot slot;
    slot.name = name;
    slot.race = 2;
    slot.classCode = 101;
    slot.valueC = 3;
    slot.valueD = openQv ? 0 : 4;
    slot.face = 5;
    slot.hair = openQv ? 0x07000000u : 0x0A112233u;
    slot.valueG = openQv ? 6 : 0x1234;
    slot.items.resize(openQv ? 8 : 17);
    for (std::size_t i = 0; i < slot.items.size(); ++i)
        slot.items[i] = {static_cast<std::uint32_t>(name.empty() ? 0 : 120000 + i), static_cast<std::uint16_t>(i)};
    return slot;
}

Bytes characterListReply(const std::vector<core::protocol::CharacterSlot>& slots, bool openQv) {
    Writer w;
    w.u8(0x0C);
    if (!openQv) w.u8(1);
    w.u8(1);
    for (const auto& s : slots) {
        w.writeString16(s.name).u8(s.race).u16(s.classCode).u8(s.valueC);
        if (!openQv) w.u8(s.valueD);
        w.u8(s.face);
        if (openQv) w.u8(static_cast<std::uint8_t>(s.hair >> 24)).u8(static_cast<std::uint8_t>(s.valueG));
        else w.u32(s.hair).u16(s.valueG);
        for (const auto& item : s.items) w.u32(item.itemNumber).u16(item.itemValue);
    }
    return w.take();
}

Bytes loginNoticeReply(const std::string& title, const std::string& body) {
    Writer w;
    w.u8(0xF6).writeString16(title).writeString16(body);
    return w.take();
}

Bytes myInfoReply(const MyInfoFields& f) {
    Writer w;
    w.u8(0x0E).u32(f.id).writeString8(f.name);
    w.u16(8155).u16(4020).u16(static_cast<std::uint16_t>(-25));  // x 815.5, z 402.0, y -2.5
    w.u8(f.nation).u8(2).u16(101).u8(5).u32(0x0A112233u);
    w.u8(11).u8(12).u8(1).u8(0).u8(f.level).u16(static_cast<std::uint16_t>(-3));
    w.u64(50000).u64(f.exp).u32(777).u32(888);
    // clan block, long form
    w.u16(15).u8(2).u16(16).u8(3).writeString8("Kurtlar").u8(4).u8(5).u16(6).u16(static_cast<std::uint16_t>(-1));
    w.u8(10).u8(20).u8(30).u8(99);
    for (auto m : f.statMarkers) w.u8(m);
    w.u16(0).u8(0).u8(0);
    w.u16(static_cast<std::uint16_t>(f.maxHp)).u16(850).u16(400).u16(390);
    w.u32(5000).u32(1200);
    for (int i = 0; i < 5; ++i) w.u8(static_cast<std::uint8_t>(60 + i)).u8(static_cast<std::uint8_t>(i));
    w.u16(300).u16(310);
    for (int i = 0; i < 6; ++i) w.u8(static_cast<std::uint8_t>(20 + i));
    w.u32(1000000).u8(1).u8(7).u8(8);
    for (int i = 0; i < 9; ++i) w.u8(static_cast<std::uint8_t>(i));
    for (int slot = 0; slot < 90; ++slot) {
        const bool used = slot == 0 || slot == 14 || slot == 89;
        w.u32(used ? 389010000u + slot : 0).u16(used ? 5000 : 0).u16(used ? 1 : 0).u8(0).u16(0);
        const bool serial = slot == 0 && f.firstItemSerialNonZero;
        w.u32(serial ? 4242 : 0);
        if (serial) w.writeString16("SN-1").bytes(std::string(7, '\x01'));
        w.u32(used ? 9 : 0);
    }
    for (int i = 0; i < 76; ++i) w.u8(i == 39 ? f.itemEndByte : 0);
    w.u8(1).u8(f.premiumCount);
    for (int i = 0; i < f.premiumCount; ++i) w.u8(static_cast<std::uint8_t>(i + 1)).u16(static_cast<std::uint16_t>(100 + i));
    w.u8(2).u8(1).u32(555);
    for (int i = 0; i < 5; ++i) w.u8(static_cast<std::uint8_t>(40 + i));
    w.u8(0xEE).u16(250).u8(9);
    for (int i = 5; i < 10; ++i) w.u8(static_cast<std::uint8_t>(40 + i));
    w.u64(0x1122334455667788ull).u16(31).u16(32).u32(0xCAFEu);
    w.u32(0).u8(0x10);
    for (std::size_t i = 0; i < f.trailingBytes; ++i) w.u8(0);
    return w.take();
}

}  // namespace qv::testing::login

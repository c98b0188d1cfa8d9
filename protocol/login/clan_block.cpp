#include "protocol/login/clan_block.h"

#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kMaxClanName = 64;

}  // namespace

ClanInfo readClanBlock(Reader& reader, bool sarvelForm) {
    ClanInfo clan;
    clan.id = reader.u16();
    clan.fame = reader.u8();
    clan.secondId = reader.u16();
    if (sarvelForm) clan.clanType = reader.u8();
    clan.name = reader.shortText(kMaxClanName);
    clan.grade = reader.u8();
    clan.rank = reader.u8();
    clan.symbolVersion = reader.u16();
    clan.capeId = static_cast<std::int16_t>(reader.u16());
    clan.capeRed = reader.u8();
    clan.capeGreen = reader.u8();
    clan.capeBlue = reader.u8();
    if (!sarvelForm) reader.skip(1);
    clan.lastByte = reader.u8();
    return clan;
}

}  // namespace qv::core::protocol

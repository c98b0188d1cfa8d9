#pragma once

namespace qv::core {
struct ClanInfo;
}

namespace qv::core::protocol {

class Reader;

// The clan membership record as the server writes it. The long (Sarvel) form
// carries the clan type after the second id; the other form has no type and
// one unused byte before the last one.
ClanInfo readClanBlock(Reader& reader, bool sarvelForm);

}  // namespace qv::core::protocol

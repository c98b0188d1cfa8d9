#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/login/login_messages.h"
#include "protocol/wire/reader.h"

// The input is a whole reply, opcode first; the opcode picks the parser (and
// its low bit the dialect where there are two), as the login steps do.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace qv::core::protocol;
    Reader reader(std::vector<std::uint8_t>(data, data + size));
    reader.skip(1);
    const bool openQv = (size & 1) != 0;
    try {
        switch (data[0]) {
            case 0xF5: readServerList(reader, openQv); break;
            case 0x0C: readCharacterSlots(reader, openQv); break;
            case 0xF6: readLoginNotice(reader); break;
            case 0x0E: readMyInfo(reader, 1); break;
            default: break;
        }
    } catch (const ProtocolError&) {
    }
    return 0;
}

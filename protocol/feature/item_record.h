#pragma once

#include <memory>

namespace qv::core {

struct Item;

namespace protocol {

class Reader;

// One inventory, trade or bank item as the server writes it: item number,
// durability, count, flag, serial, then, for a non-zero serial, its label
// (at most 255 bytes) and 7 bytes this client does not use, then the expiry.
Item readItemRecord(Reader& reader);

// A bank row: the item record, as a shared item, or null for an empty slot.
std::shared_ptr<const Item> readBankItem(Reader& reader);

}  // namespace protocol
}  // namespace qv::core

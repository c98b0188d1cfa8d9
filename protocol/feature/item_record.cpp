#include "protocol/feature/item_record.h"

#include "core/snapshot/item.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::size_t kMaxLabel = 255;
constexpr std::uint64_t kUnusedSerialBytes = 7;

}  // namespace

Item readItemRecord(Reader& reader) {
    Item item;
    item.id = reader.u32();
    item.durability = reader.u16();
    item.count = reader.u16();
    item.flag = reader.u8();
    item.serial = reader.u32();
    if (item.serial != 0) {
        item.serialText = reader.text(kMaxLabel);
        reader.skip(kUnusedSerialBytes);
    }
    item.tailValue = reader.u32();
    return item;
}

std::shared_ptr<const Item> readBankItem(Reader& reader) {
    Item item = readItemRecord(reader);
    if (item.id == 0) return nullptr;
    return std::make_shared<const Item>(std::move(item));
}

}  // namespace qv::core::protocol

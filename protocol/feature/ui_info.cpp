#include "protocol/feature/ui_info.h"

#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/extended.h"
#include "protocol/wire/reader.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint64_t kSkippedHead = 8;
constexpr std::uint64_t kSkippedBeforeId = 16;
constexpr std::uint64_t kSkippedAfterName = 9;
constexpr std::uint64_t kSkippedAfterColour = 2;
constexpr std::size_t kMaxName = 40;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// The times sit after the subcode: 8 unread bytes, a u16 and two u32.
constexpr std::uint64_t kTimesMinimum = 19;
constexpr std::uint64_t kSkippedBeforeTimes = 8;

constexpr const char* kOtherCharacter = "UIINFO karakteri oturumla eşleşmedi.";

}  // namespace

UiInfoRecord readUiInfoRecord(Reader& reader, bool longForm) {
    UiInfoRecord record;
    record.longForm = longForm;
    reader.skip(kSkippedHead);
    record.headValue = reader.u16();
    record.valueA = reader.u32();
    record.valueB = reader.u32();
    for (std::uint16_t& value : record.values) value = reader.u16();
    record.valueC = reader.u32();
    if (longForm) {
        reader.skip(kSkippedBeforeId);
        record.characterId = static_cast<std::int32_t>(reader.u32());
        record.name = ensureUtf8(reader.text(kMaxName));
        reader.skip(kSkippedAfterName);
        record.secondName = ensureUtf8(reader.text(kMaxName));
        const std::uint32_t red = reader.u8();
        const std::uint32_t green = reader.u8();
        const std::uint32_t blue = reader.u8();
        record.colour = kOpaque | red << 16 | green << 8 | blue;
        reader.skip(kSkippedAfterColour);
    }
    record.tailValue = reader.u16();
    reader.noteEnd();
    return record;
}

bool readUiInfoTimes(const Reader& atSubcode, UiStatus& status, double serverTime) {
    if (atSubcode.remaining() < kTimesMinimum) return false;
    Reader times = atSubcode;
    times.u8();
    times.skip(kSkippedBeforeTimes);
    const std::uint16_t word = times.u16();
    const std::uint32_t first = times.u32();
    const std::uint32_t second = times.u32();

    std::lock_guard lock(status.mutex);
    status.timeWord = word;
    status.firstTime = first;
    status.secondTime = second;
    status.timesReceivedAt = serverTime;
    status.wordReceived = true;
    status.timesReceived = true;
    ++status.revision;
    return true;
}

bool readUiInfo(Reader& reader, const Snapshot* snapshot, UiStatus& status, std::map<std::string, NamedValue>& names,
                double serverTime) {
    const std::optional<std::uint8_t> subcode = reader.peek();
    if (subcode != ext::kUiInfoLong && subcode != ext::kUiInfoShort) return false;
    const Reader atSubcode = reader;
    reader.u8();
    const bool longForm = subcode == ext::kUiInfoLong;
    UiInfoRecord record = readUiInfoRecord(reader, longForm);
    if (longForm && snapshot != nullptr && (record.name != snapshot->name || record.characterId != snapshot->id)) {
        throw ProtocolError(kOtherCharacter, ProtocolError::kMalformed);
    }

    if (longForm) {
        readUiInfoTimes(atSubcode, status, serverTime);
        names[record.name] = NamedValue{record.secondName, record.colour};
    }
    std::lock_guard lock(status.mutex);
    status.info = std::move(record);
    status.infoReceived = true;
    ++status.revision;
    return true;
}

}  // namespace qv::core::protocol

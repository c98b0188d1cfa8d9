#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace qv::core {

struct NamedValue;
struct Snapshot;

namespace protocol {

class Reader;

// The character status record of the 0xE9 0xA7 (long form) and 0xE9 0xB1
// messages.
struct UiInfoRecord {
    static constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;

    bool longForm = false;
    std::uint16_t headValue = 0;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::array<std::uint16_t, 7> values{};
    std::uint32_t valueC = 0;
    // Long form only.
    std::int32_t characterId = 0;
    std::string name;         // UTF-8
    std::string secondName;   // UTF-8
    std::uint32_t colour = kNoColour;
    std::uint16_t tailValue = 0;
};

// The session's status record: the last UIINFO values and the times the long
// form carries. The readers take `mutex` themselves.
struct UiStatus {
    mutable std::mutex mutex;
    UiInfoRecord info;
    bool infoReceived = false;
    std::uint16_t timeWord = 0;
    std::uint32_t firstTime = 0;
    std::uint32_t secondTime = 0;
    double timesReceivedAt = -100.0;
    bool wordReceived = false;
    bool timesReceived = false;
    std::uint64_t revision = 0;
};

// The record after the subcode; leftovers are only logged.
UiInfoRecord readUiInfoRecord(Reader& reader, bool longForm);

// Reads 0xE9 0xA7 and 0xE9 0xB1 (the reader just after the opcode, on the
// subcode); false, with nothing read, for other subcodes. A long-form record
// of another character than the snapshot's is refused with "UIINFO karakteri
// oturumla eşleşmedi." (code 0) before anything is stored. The record goes
// into `status`; the long form also feeds the times reader and files the
// character's name in `names` with its second name and colour.
bool readUiInfo(Reader& reader, const Snapshot* snapshot, UiStatus& status, std::map<std::string, NamedValue>& names,
                double serverTime);

// The times of a long-form message (the reader on its subcode; it is not
// moved). Used only when at least 19 bytes follow the opcode; true when the
// times were stored.
bool readUiInfoTimes(const Reader& atSubcode, UiStatus& status, double serverTime);

}  // namespace protocol
}  // namespace qv::core

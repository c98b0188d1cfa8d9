#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qv::core {

namespace protocol {
class Reader;
}

// One result row: an item (page kind 1) or a monster (kinds 0 and 2).
struct DropRow {
    std::uint32_t id = 0;
    std::string name;
    std::uint16_t valueA = 0;
    std::uint16_t valueB = 0;
    std::uint8_t grade = 0;
};

// One page of search results; in a slot also the state of its query.
struct DropPage {
    std::uint32_t queryId = 0;
    std::uint32_t dataVersion = 0;
    std::uint32_t filter = 0;
    int start = 0;
    int total = 0;
    int kind = 0;
    bool pending = false;
    bool retry = false;
    std::string statusText;
    std::vector<DropRow> rows;
};

// What a slot asked for, as the request side wrote it.
struct DropQuery {
    std::uint8_t kind = 0;
    int filter = 0;
    int start = 0;
    std::string text;
    int targetId = 0;
    int sort = 0;

    bool operator==(const DropQuery&) const = default;
};

// The drop browser's two search slots and the recently received pages.
class DropBrowserState {
public:
    static constexpr std::size_t kSlots = 2;
    static constexpr std::size_t kMaxCachedPages = 24;
    static constexpr std::size_t kMaxRowsPerPage = 10;
    static constexpr std::size_t kMaxNameBytes = 128;

    struct CachedPage {
        DropQuery query;
        DropPage page;
    };

    // Reads one page (the reader stands after the kind byte 0x0B) and files
    // it into the slot that asked for it. Throws ProtocolError (code 0) on a
    // malformed page or one that contradicts its query; a page nobody waits
    // for is dropped quietly.
    void readPage(protocol::Reader& reader);

    std::deque<CachedPage> cache;
    std::array<DropQuery, kSlots> queries{};
    std::mutex mutex;
    std::array<DropPage, kSlots> slots{};
};

}  // namespace qv::core

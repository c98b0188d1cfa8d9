#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"

namespace qv::core {

// The party search board.
class PartyBoardState {
public:
    static constexpr double kLongAgo = -100.0;

    struct ListingMember {
        std::uint8_t classGroup = 0;
        std::uint8_t level = 0;
        std::string name;
        std::string clanName;
        std::uint16_t classId = 0;
        std::uint16_t zone = 0;
        std::uint16_t rank = 0;
        std::uint8_t nation = 0;
        std::uint8_t leader = 0;
        std::uint64_t characterId = 0;
    };

    struct Listing {
        std::uint32_t id = 0;
        std::uint32_t leaderId = 0;
        std::uint16_t minLevel = 0;
        std::uint16_t maxLevel = 0;
        std::uint8_t purpose = 0;
        std::uint8_t nation = 0;
        std::string title;
        std::uint16_t zone = 0;
        std::uint16_t memberCount = 0;
        std::uint32_t createdAt = 0;
        std::uint32_t flags = 0;
        std::vector<ListingMember> members;
        std::uint64_t revision = 0;
        std::uint32_t applicants = 0;
        std::uint8_t open = 0;
        std::uint8_t applied = 0;
    };

    struct Data {
        std::uint64_t revision = 0;
        std::uint64_t total = 0;
        std::string filter;
        std::uint32_t page = 0;
        std::uint32_t pageCount = 0;
        std::vector<Listing> listings;
    };

    explicit PartyBoardState(SendFunction sendFunction);

    // Takes the next serial of the process; the first board is serial 1.
    std::uint64_t serial;
    std::uint64_t revision = 0;
    std::uint64_t requestSerial = 0;
    std::int64_t ownListingId = -1;
    std::string ownTitle;
    bool ownListingOpen = false;
    SendFunction send;
    std::uint32_t pendingListing = 0;
    std::uint16_t pendingPage = 0;
    std::string statusText;
    std::uint64_t applySerial = 0;
    bool refreshWanted = false;
    std::uint64_t replySerial = 0;
    double requestTime = kLongAgo;
    std::uint64_t listRequests = 0;
    std::uint64_t listReplies = 0;
    std::shared_ptr<Data> data;
};

}  // namespace qv::core

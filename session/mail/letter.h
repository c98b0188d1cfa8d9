#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qv::core {

struct ItemOriginData;

// One letter header as a folder list sends it, with its body once read.
struct Letter {
    static constexpr int kUnread = 1;
    static constexpr int kRead = 2;
    static constexpr int kTextLetter = 1;

    std::int64_t id = 0;
    std::int64_t itemId = 0;   // letter types 2 and 3
    std::int64_t value = 0;    // letter types 2 and 3
    std::int64_t time = 0;
    int status = 0;
    int type = 0;
    int count = 0;             // letter types 2 and 3
    int flags = 0;
    std::string sender;
    std::string subject;
    std::string body;
    int bodyLoaded = 0;
    std::shared_ptr<const ItemOriginData> context;

    bool hasAttachment() const { return type == 2 || type == 3; }
};

// The order letters are kept and shown in: newest first, and of two letters
// sent at the same time the higher id first.
bool letterBefore(const Letter& a, const Letter& b);

}  // namespace qv::core

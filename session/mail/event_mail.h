#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/feature/send_function.h"
#include "session/mail/letter.h"

namespace qv::core {

struct ItemContextReply;
struct ItemOriginData;
struct ItemOriginOwner;
struct Snapshot;

namespace protocol {
class Reader;
}

// The letters of the own character: the unread and read folders, the letter
// being read and the outcome of the send, take-attachment and delete
// requests. The letter panel sends the requests and sets the pending fields;
// `accept` takes the server's answers (0x6A 0x06). Every field is guarded by
// `mutex`.
class EventMail {
public:
    static constexpr std::size_t kMaxLetters = 127;
    static constexpr std::size_t kMaxTextBytes = 255;

    // The origin record kept for the attachment of one letter.
    struct ContextRecord {
        std::int64_t letterId = 0;
        std::shared_ptr<ItemOriginOwner> owner;
        std::shared_ptr<const ItemOriginData> data;
    };

    explicit EventMail(SendFunction sendFunction = {});

    // False (reading nothing) for other packets and for kinds outside 1 to 7,
    // which leave the reader on the 0x06 byte. `context` and `target` come
    // only from the item-context path, whose letter lists carry origins;
    // `allowOrigins` is that path's permission to bind them. Malformed
    // answers throw ProtocolError (code 0) before anything changes.
    bool accept(int opcode, protocol::Reader& reader, const ItemContextReply* context = nullptr,
                const Snapshot* target = nullptr, bool allowOrigins = false);

    // The letters belong to one character in one zone: another owner (zone,
    // character id or name) empties both folders.
    void syncOwner(std::int32_t zone, std::int32_t characterId, const std::string& name);

    // Forgets the origin records kept for the letter.
    void dropItemContext(std::int64_t letterId);
    // Files a copy of the letter into the folder of its status.
    void storeLetter(const Letter& letter);
    static void sortLetters(std::vector<Letter>& folder);
    // Counts a letter list whose item context failed its check.
    void listFailed(const ItemContextReply* context);

    bool contextRequired = false;
    // Recorded by the request side for the item-context check of a list:
    // the token of the request per side and who asked, from where.
    std::array<std::int32_t, 2> pendingContextTokens{};
    std::int32_t requestZone = -1;
    std::int32_t requestCharacter = -1;
    std::string requestName;
    std::vector<ContextRecord> contextRecords;
    int contextFailures = 0;
    SendFunction send;
    std::vector<Letter> unreadLetters;
    std::vector<Letter> readLetters;
    std::int64_t pendingAttachment = 0;
    std::int64_t pendingRead = 0;
    std::int64_t selectedLetter = 0;
    int unreadCount = 0;
    int revision = 0;
    double listRequestTime = -100.0;
    double readRequestTime = -100.0;
    double sendRequestTime = -100.0;
    double deleteRequestTime = 0.0;
    std::string statusText;
    std::int32_t ownerZone = -1;
    std::int32_t ownerId = -1;
    std::string ownerName;
    bool unreadLoaded = false;
    bool readLoaded = false;
    bool unreadPending = false;
    bool readPending = false;
    bool sendPending = false;
    bool sendWithItemPending = false;
    bool deletePending = false;
    int lastSendResult = 0;
    int sendResultSerial = 0;
    mutable std::recursive_mutex mutex;

private:
    void readUnreadCount(protocol::Reader& reader);
    void readFolder(protocol::Reader& reader, int kind, const ItemContextReply* context, const Snapshot* target,
                    bool allowOrigins);
    void readAttachmentResult(protocol::Reader& reader);
    void readBody(protocol::Reader& reader);
    void readSendResult(protocol::Reader& reader);
    void readDeleteResult(protocol::Reader& reader);

    const Letter* find(std::int64_t id) const;
    void removeEverywhere(std::int64_t id);
    void decrementUnread();
};

}  // namespace qv::core

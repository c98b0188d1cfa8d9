#include "session/mail/event_mail.h"

#include <algorithm>
#include <unordered_set>

#include "core/encoding/code_page.h"
#include "protocol/feature/item_context_mismatch.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "session/itemorigin/item_context_reply.h"
#include "session/itemorigin/item_origin.h"
#include "session/mail/letter_origins.h"

namespace qv::core {
namespace {

constexpr std::uint8_t kUnreadCountKind = 1;
constexpr std::uint8_t kUnreadListKind = 2;
constexpr std::uint8_t kReadListKind = 3;
constexpr std::uint8_t kAttachmentKind = 4;
constexpr std::uint8_t kBodyKind = 5;
constexpr std::uint8_t kSendKind = 6;
constexpr std::uint8_t kDeleteKind = 7;

constexpr std::uint8_t kSuccess = 1;
constexpr std::uint8_t kNoRoom = 0xFE;
constexpr std::uint8_t kTooHeavy = 0xFB;
constexpr std::uint8_t kToSelf = 0xFA;
constexpr std::uint8_t kNoMoney = 0xFD;
constexpr std::uint8_t kFirstFailedDeleteCount = 6;
constexpr std::uint64_t kIgnoredLetterTail = 5;

constexpr const char* kInvalidCount = "Invalid letter count";
constexpr const char* kDuplicateId = "Duplicate letter ID";

std::string withCode(const char* prefix, int code) { return prefix + std::to_string(code) + ")"; }
int signedByte(std::uint8_t value) { return static_cast<std::int8_t>(value); }

Letter readLetter(protocol::Reader& reader) {
    Letter letter;
    letter.id = reader.u32();
    letter.status = reader.u8();
    letter.sender = ensureUtf8(reader.shortText(EventMail::kMaxTextBytes));
    letter.subject = ensureUtf8(reader.shortText(EventMail::kMaxTextBytes));
    letter.type = reader.u8();
    if (letter.hasAttachment()) {
        letter.itemId = reader.u32();
        letter.count = reader.u16();
        letter.value = reader.u32();
    }
    letter.time = reader.u32();
    letter.flags = reader.u16();
    reader.skip(kIgnoredLetterTail);
    return letter;
}

}  // namespace

EventMail::EventMail(SendFunction sendFunction) : send(std::move(sendFunction)) {}

void EventMail::syncOwner(std::int32_t zone, std::int32_t characterId, const std::string& name) {
    std::lock_guard lock(mutex);
    if (zone == ownerZone && characterId == ownerId && name == ownerName) return;
    ownerZone = zone;
    ownerId = characterId;
    ownerName = name;
    unreadLetters.clear();
    readLetters.clear();
    ++revision;
}

bool EventMail::accept(int opcode, protocol::Reader& reader, const ItemContextReply* context, const Snapshot* target,
                       bool allowOrigins) {
    std::lock_guard lock(mutex);
    if (opcode != protocol::op::kLetters || !reader.nextIs(protocol::letters::kLetterBody)) return false;
    const std::uint64_t subOpcodeAt = reader.position();
    reader.u8();
    const std::uint8_t kind = reader.remaining() > 0 ? reader.u8() : 0;
    if (kind < kUnreadCountKind || kind > kDeleteKind) {
        reader.setPosition(subOpcodeAt);
        return false;
    }
    const bool list = kind == kUnreadListKind || kind == kReadListKind;
    if (context != nullptr) {
        if (!list || context->kind != ItemContextReply::kLetterKind || target == nullptr) {
            protocol::itemContextMismatch();
        }
    } else if (list && contextRequired) {
        protocol::itemContextMismatch();
    }

    switch (kind) {
    case kUnreadCountKind: readUnreadCount(reader); break;
    case kUnreadListKind:
    case kReadListKind: readFolder(reader, kind, context, target, allowOrigins); break;
    case kAttachmentKind: readAttachmentResult(reader); break;
    case kBodyKind: readBody(reader); break;
    case kSendKind: readSendResult(reader); break;
    default: readDeleteResult(reader); break;
    }
    return true;
}

void EventMail::readUnreadCount(protocol::Reader& reader) {
    const int count = reader.u8();
    reader.expectEnd();
    unreadCount = count;
    ++revision;
}

void EventMail::readFolder(protocol::Reader& reader, int kind, const ItemContextReply* context, const Snapshot* target,
                           bool allowOrigins) {
    const bool unread = kind == kUnreadListKind;
    const std::uint8_t result = reader.u8();
    if (result != kSuccess) {
        reader.expectEnd();
        if (!checkLetterContext(*this, {}, context, target, allowOrigins)) return;
        // The request is answered, even without a list.
        if (context != nullptr) pendingContextTokens[context->side] = 0;
        (unread ? unreadPending : readPending) = false;
        statusText = withCode("Could not get the letter list (", result);
        ++revision;
        return;
    }

    const std::size_t count = reader.u8();
    if (count > kMaxLetters) protocol::refuse(kInvalidCount);
    std::vector<Letter> letters;
    letters.reserve(count);
    std::unordered_set<std::int64_t> ids;
    for (std::size_t i = 0; i < count; ++i) {
        Letter letter = readLetter(reader);
        if (!ids.insert(letter.id).second) protocol::refuse(kDuplicateId);
        if (const Letter* known = find(letter.id)) {
            letter.body = known->body;
            letter.bodyLoaded = known->bodyLoaded;
        }
        letters.push_back(std::move(letter));
    }
    reader.expectEnd();
    if (!checkLetterContext(*this, letters, context, target, allowOrigins)) return;

    std::vector<Letter>& folder = unread ? unreadLetters : readLetters;
    if (context != nullptr) acceptLetterOrigins(*this, *context, letters, folder);
    sortLetters(letters);
    folder = std::move(letters);
    (unread ? unreadPending : readPending) = false;
    (unread ? unreadLoaded : readLoaded) = true;
    if (unread && folder.empty()) unreadCount = 0;
    statusText = folder.empty() ? "No letters in this folder" : "Select a letter";
    ++revision;
}

void EventMail::readAttachmentResult(protocol::Reader& reader) {
    const std::uint8_t result = reader.u8();
    reader.expectEnd();
    if (pendingAttachment == 0) return;
    const std::int64_t letterId = pendingAttachment;
    pendingAttachment = 0;
    switch (result) {
    case kSuccess:
        dropItemContext(letterId);
        if (const Letter* known = find(letterId)) {
            Letter taken = *known;
            taken.status = Letter::kRead;
            storeLetter(taken);
        }
        decrementUnread();
        statusText = "Attachment taken";
        break;
    case kNoRoom: statusText = "No room in the inventory"; break;
    case kTooHeavy: statusText = "Weight limit exceeded"; break;
    default: statusText = withCode("Could not take the attachment (", signedByte(result)); break;
    }
    ++revision;
}

void EventMail::readBody(protocol::Reader& reader) {
    const std::uint8_t result = reader.u8();
    if (result != kSuccess) {
        reader.expectEnd();
        pendingRead = 0;
        statusText = "Could not read the letter";
        ++revision;
        return;
    }
    const std::int64_t letterId = reader.u32();
    std::string body = ensureUtf8(reader.shortText(kMaxTextBytes));
    reader.expectEnd();

    if (const Letter* known = find(letterId)) {
        Letter read = *known;
        read.body = std::move(body);
        read.bodyLoaded = 1;
        // Letters with an attachment stay unread until it is taken.
        if (read.type == Letter::kTextLetter && read.status == Letter::kUnread) {
            read.status = Letter::kRead;
            decrementUnread();
        }
        storeLetter(read);
    }
    if (letterId == pendingRead) pendingRead = 0;
    statusText.clear();
    ++revision;
}

void EventMail::readSendResult(protocol::Reader& reader) {
    const std::uint8_t result = reader.u8();
    reader.expectEnd();
    if (!sendPending && !sendWithItemPending) return;
    sendPending = false;
    sendWithItemPending = false;
    lastSendResult = signedByte(result);
    ++sendResultSerial;
    switch (result) {
    case kSuccess: statusText = "Letter sent"; break;
    case kToSelf: statusText = "You cannot send a letter to yourself"; break;
    case kNoMoney: statusText = "Not enough Dora for the postage"; break;
    default: statusText = withCode("Could not send the letter (", lastSendResult); break;
    }
    ++revision;
}

void EventMail::readDeleteResult(protocol::Reader& reader) {
    const std::uint8_t count = reader.u8();
    std::vector<std::int64_t> deleted;
    if (count < kFirstFailedDeleteCount) {
        for (std::uint8_t i = 0; i < count; ++i) deleted.push_back(reader.u32());
    }
    reader.expectEnd();

    if (count >= kFirstFailedDeleteCount) {
        selectedLetter = 0;
        deletePending = false;
        statusText = "Mektup silinemedi";
        ++revision;
        return;
    }
    for (const std::int64_t id : deleted) {
        const Letter* known = find(id);
        if (known != nullptr && known->status == Letter::kUnread) decrementUnread();
        dropItemContext(id);
        removeEverywhere(id);
        if (id == selectedLetter) {
            selectedLetter = 0;
            deletePending = false;
        }
    }
    statusText = "Letter deleted";
    ++revision;
}

void EventMail::listFailed(const ItemContextReply* /*context*/) { ++contextFailures; }

void EventMail::dropItemContext(std::int64_t letterId) {
    std::lock_guard lock(mutex);
    for (ContextRecord& record : contextRecords) {
        if (record.letterId != letterId) continue;
        if (record.owner) record.owner->alive.store(false);
        record.letterId = 0;
        record.owner.reset();
        record.data.reset();
    }
    std::erase_if(contextRecords, [](const ContextRecord& record) { return record.letterId == 0; });
}

void EventMail::storeLetter(const Letter& letter) {
    std::lock_guard lock(mutex);
    const Letter copy = letter;
    removeEverywhere(copy.id);
    (copy.status == Letter::kUnread ? unreadLetters : readLetters).push_back(copy);
    sortLetters(unreadLetters);
    sortLetters(readLetters);
}

void EventMail::sortLetters(std::vector<Letter>& folder) { std::stable_sort(folder.begin(), folder.end(), letterBefore); }

const Letter* EventMail::find(std::int64_t id) const {
    for (const std::vector<Letter>* folder : {&unreadLetters, &readLetters}) {
        for (const Letter& letter : *folder) {
            if (letter.id == id) return &letter;
        }
    }
    return nullptr;
}

void EventMail::removeEverywhere(std::int64_t id) {
    for (std::vector<Letter>* folder : {&unreadLetters, &readLetters}) {
        std::erase_if(*folder, [id](const Letter& letter) { return letter.id == id; });
    }
}

void EventMail::decrementUnread() { unreadCount = std::max(0, unreadCount - 1); }

}  // namespace qv::core

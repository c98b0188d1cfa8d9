#include "session/mail/letter_origins.h"

#include <memory>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/feature/item_context_mismatch.h"
#include "session/itemorigin/item_context_reply.h"
#include "session/itemorigin/item_origin.h"
#include "session/mail/event_mail.h"
#include "session/mail/letter.h"

namespace qv::core {
namespace {

std::vector<LetterItemRef> itemRefs(const std::vector<Letter>& letters) {
    std::vector<LetterItemRef> refs;
    refs.reserve(letters.size());
    for (const Letter& letter : letters) refs.push_back({static_cast<std::uint64_t>(letter.id), letter.itemId});
    return refs;
}

bool sideKnown(std::int32_t side) { return side == 0 || side == 1; }

bool answersPendingRequest(const EventMail& mail, const ItemContextReply& reply) {
    return sideKnown(reply.side) && reply.requestToken != 0 &&
           mail.pendingContextTokens[reply.side] == reply.requestToken;
}

}  // namespace

bool checkLetterContext(EventMail& mail, const std::vector<Letter>& letters, const ItemContextReply* reply,
                        const Snapshot* snapshot, bool allowOrigins) {
    std::lock_guard lock(mail.mutex);
    if (reply == nullptr) return true;
    bool passes = false;
    try {
        reply->checkLetters(itemRefs(letters));
        passes = allowOrigins && snapshot != nullptr && reply->kind == ItemContextReply::kLetterKind &&
                 reply->zone == snapshot->zone && reply->characterId == snapshot->id &&
                 reply->zone == mail.requestZone && reply->characterId == mail.requestCharacter &&
                 snapshot->name == mail.requestName && answersPendingRequest(mail, *reply);
    } catch (const protocol::ProtocolError&) {
        passes = false;
    }
    if (!passes) mail.listFailed(reply);
    return passes;
}

void acceptLetterOrigins(EventMail& mail, const ItemContextReply& reply, std::vector<Letter>& letters,
                         const std::vector<Letter>& folder) {
    std::lock_guard lock(mail.mutex);
    reply.checkLetters(itemRefs(letters));
    if (!answersPendingRequest(mail, reply)) protocol::itemContextMismatch();

    mail.pendingContextTokens[reply.side] = 0;
    for (const Letter& old : folder) mail.dropItemContext(old.id);
    for (Letter& letter : letters) {
        mail.dropItemContext(letter.id);
        letter.context.reset();
    }
    for (const ItemContextEntry& entry : reply.entries) {
        if (!entry.hasOrigin) continue;
        Letter& letter = letters[entry.slot];
        auto owner = std::make_shared<ItemOriginOwner>();
        auto data = std::make_shared<ItemOriginData>();
        data->itemId = entry.itemId;
        data->serial = entry.serial;
        data->firstText = entry.firstText;
        data->secondText = entry.secondText;
        data->owner = owner;
        letter.context = data;
        mail.contextRecords.push_back({letter.id, std::move(owner), std::move(data)});
    }
}

}  // namespace qv::core

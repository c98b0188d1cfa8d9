#pragma once

#include <vector>

namespace qv::core {

class EventMail;
struct ItemContextReply;
struct Letter;
struct Snapshot;

// The guard a letter list that may carry origins passes before the letter
// state takes it. Without a reply it passes. Otherwise the reply must pass
// the letter check and, when `allowOrigins` is set, come from this
// character's own request on that side (zone, character, name and token as
// the letter state recorded them). Every failure counts in the letter
// state's `contextFailures` and returns false; nothing else changes.
bool checkLetterContext(EventMail& mail, const std::vector<Letter>& letters, const ItemContextReply* reply,
                        const Snapshot* snapshot, bool allowOrigins);

// Binds the origins of a checked reply to `letters`, the list about to
// replace `folder`. The reply must pass the letter check and answer the
// pending request of its side (else the item-context mismatch error, with
// nothing changed); the pending token is then used up, the origins kept for
// the folder's letters and for `letters` turn stale, and each letter gets
// the origin of its entry or none.
void acceptLetterOrigins(EventMail& mail, const ItemContextReply& reply, std::vector<Letter>& letters,
                         const std::vector<Letter>& folder);

}  // namespace qv::core

#include "session/character/character_state.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "core/diag/log.h"
#include "core/encoding/code_page.h"
#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/feature/quest_message.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

constexpr std::string_view kClanNoticeTitle = "Clan Notice";
constexpr std::size_t kMaxNoticeBytes = 128;
constexpr std::uint8_t kFriendList = 2;
constexpr std::uint8_t kAllKillCounters = 1;
constexpr std::uint8_t kOneKillCounter = 2;

constexpr const char* kNoticeUpdated = "Clan notice updated";
constexpr const char* kNoticeUnreadable = "Could not read the clan notice: ";
constexpr const char* kNoticeKept = "Invalid clan notice; the previous text was kept.";
constexpr const char* kRoleUnreadable = "Invalid clan role packet; check the current state.";
constexpr const char* kFriendsKept = "Invalid friend data; the previous list was kept. Try Refresh.";
constexpr const char* kClanDataKept = "Invalid clan data; the previous list was kept. Try Refresh.";

struct ClanNotice {
    std::string text;   // UTF-8; empty for a notice of two blocks
};

// The bytes a clan notice starts with: marker, block count, the title's
// length (11, 0) and the title.
bool looksLikeClanNotice(const protocol::Reader& reader) {
    constexpr std::size_t kPrefix = 4;
    if (reader.remaining() < kPrefix + kClanNoticeTitle.size()) return false;
    return reader.nextIs(protocol::notices::kClanNotice) && reader.nextIs(static_cast<std::uint8_t>(kClanNoticeTitle.size()), 2) &&
           reader.nextIs(0, 3) && reader.nextMatches(kPrefix, kClanNoticeTitle);
}

ClanNotice readClanNotice(protocol::Reader& reader) {
    reader.u8();
    const std::uint8_t blocks = reader.u8();
    if (blocks != 1 && blocks != 2) protocol::refuse("Invalid clan notice block count");
    if (reader.text(kMaxNoticeBytes) != kClanNoticeTitle) protocol::refuse("Unexpected clan notice header");
    ClanNotice notice;
    if (blocks == 1) notice.text = ensureUtf8(reader.text(kMaxNoticeBytes));
    reader.noteEnd();
    return notice;
}

std::string unreadableCharacterData(int opcode, const char* error) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(opcode));
    return std::string("Karakter bilgisi okunamadı (0x") + hex + "): " + error;
}

}  // namespace

CharacterState::CharacterState(SendFunction sendFunction)
    : services(&StateServices::defaults()), send(std::move(sendFunction)) {}

bool CharacterState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    std::lock_guard lock(mutex);
    switch (opcode) {
        case protocol::op::kNotices: return acceptClanNotice(reader, snapshot);
        case protocol::op::kClanRole: return acceptClanRole(reader, snapshot);
        case protocol::op::kFriends:
        case protocol::op::kClan:
        case protocol::op::kSpecialQuests: return acceptList(opcode, reader, snapshot, serverTime);
        case protocol::op::kExtended: return acceptJournal(reader, serverTime);
        default: return false;
    }
}

void CharacterState::setStatusText(const std::string& text) {
    statusText = text;
    if (services != nullptr) services->addSystem(text, StateServices::kRefusalColour, 0, 0);
}

void CharacterState::report(const std::string& text) const {
    if (!notice) {
        reportEmptyCallback("CharacterState::notice");
        return;
    }
    notice(text);
}

bool CharacterState::acceptClanNotice(protocol::Reader& reader, Snapshot& snapshot) {
    if (!looksLikeClanNotice(reader)) return false;
    protocol::Reader body = reader;
    ClanNotice parsed;
    try {
        parsed = readClanNotice(body);
    } catch (const protocol::ProtocolError& error) {
        report(kNoticeUnreadable + std::string(error.what()));
        noticeEditKind = 0;
        setStatusText(kNoticeKept);
        reader.skip(reader.remaining());
        return true;
    }

    if (snapshot.clan.id > 0) {
        clanNotice = parsed.text;
        ++revision;
        if (noticeEditKind == kNoticeEditPending && noticeEditClan == snapshot.clan.id &&
            noticeEditText == parsed.text) {
            noticeEditKind = 0;
            noticeEditClan = 0;
            noticeEditText.clear();
            statusText = kNoticeUpdated;
            if (services != nullptr) services->addSystem(statusText, StateServices::kConfirmColour, 0, 0);
        }
    }
    // The clan panel's own state reads the same notice next.
    return false;
}

bool CharacterState::acceptClanRole(protocol::Reader& reader, Snapshot& snapshot) {
    if (!reader.nextIs(protocol::clanrole::kRoleChange)) return false;
    protocol::Reader body = reader;
    std::int32_t characterId = 0;
    std::int32_t role = 0;
    try {
        body.u8();
        characterId = static_cast<std::int32_t>(body.u32());
        if (characterId < 0) protocol::refuse("Invalid fame socket ID");
        role = body.u8();
        body.noteEnd();
    } catch (const protocol::ProtocolError& error) {
        report(error.what());
        setStatusText(kRoleUnreadable);
        reader.skip(reader.remaining());
        return true;
    }
    reader.setPosition(body.position());

    if (characterId == snapshot.id && role != snapshot.clan.fame) {
        snapshot.clan.fame = role;
        roleChangePending = false;
        ++revision;
    }
    if (roleChanged) {
        roleChanged(characterId, role);
    } else {
        reportEmptyCallback("CharacterState::roleChanged");
    }
    return true;
}

bool CharacterState::acceptList(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    if (opcode == protocol::op::kSpecialQuests && journalLoaded) {
        // The journal has replaced the special quest list.
        reader.skip(reader.remaining());
        return true;
    }
    try {
        switch (opcode) {
            case protocol::op::kFriends: readFriends(reader); break;
            case protocol::op::kClan: readClanData(reader, snapshot, serverTime); break;
            default: readSpecialQuests(reader); break;
        }
    } catch (const protocol::ProtocolError& error) {
        reader.skip(reader.remaining());
        report(unreadableCharacterData(opcode, error.what()));
        if (opcode == protocol::op::kFriends) {
            pendingFriendRequest = 0;
            friendsInvalid = true;
            setStatusText(kFriendsKept);
        } else if (opcode == protocol::op::kClan) {
            pendingClanRequest = 0;
            lastRequestFailed = true;
            clanDataInvalid = true;
            setStatusText(kClanDataKept);
        }
    }
    return true;
}

void CharacterState::readFriends(protocol::Reader& reader) {
    protocol::Reader body = reader;
    const std::uint8_t subOpcode = body.u8();
    if (subOpcode != kFriendList) {
        // Add and remove results are not read by this client yet.
        reader.skip(reader.remaining());
        ++revision;
        return;
    }
    const std::size_t count = body.u16();
    if (count > kMaxFriends) protocol::refuse("Invalid friend count");
    std::vector<protocol::FriendEntry> list;
    list.reserve(count);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < count; ++i) {
        protocol::FriendEntry entry = protocol::readFriendEntry(body);
        // Names that differ only in letter case are the same player.
        if (seen.insert(latinLower(entry.name)).second) list.push_back(std::move(entry));
    }
    body.noteEnd();
    reader.setPosition(body.position());

    friends = std::move(list);
    friendsLoaded = true;
    friendsInvalid = false;
    pendingFriendRequest = 0;
    statusText.clear();
    ++revision;
}

void CharacterState::readClanData(protocol::Reader& reader, Snapshot&, double) {
    // Only the sub-opcode is checked: the clan reply bodies are not read by
    // this client yet, so a clan packet is taken whole and changes nothing.
    reader.u8();
    reader.skip(reader.remaining());
}

void CharacterState::readSpecialQuests(protocol::Reader& reader) {
    protocol::Reader body = reader;
    const std::uint8_t subcode = body.u8();
    const protocol::QuestMessage message = protocol::readQuestMessage(body, subcode);
    reader.setPosition(body.position());

    switch (message.subcode) {
        case protocol::QuestMessage::kStateTable:
            specialQuests.clear();
            for (const protocol::QuestStateEntry& entry : message.states) specialQuests[entry.quest].state = entry.state;
            break;
        case protocol::QuestMessage::kOneState:
            specialQuests[message.states.front().quest].state = message.states.front().state;
            break;
        case protocol::QuestMessage::kKillCounters: {
            SpecialQuest& quest = specialQuests[message.quest];
            if (message.counterKind == kAllKillCounters) {
                quest.killCounters = message.counters;
            } else if (message.counterKind == kOneKillCounter) {
                quest.killCounters[message.group - 1] = message.groupValue;
            }
            break;
        }
        case protocol::QuestMessage::kValue:
            specialQuestValue = message.value;
            break;
        default:
            // Carries nothing this client keeps.
            reader.skip(reader.remaining());
            break;
    }
    ++revision;
}

bool CharacterState::readQuestTable(protocol::Reader& reader) {
    // The quest table chunks of the new journal are not read by this client
    // yet; the table keeps its version and the chunk is passed over.
    reader.skip(reader.remaining());
    return false;
}

}  // namespace qv::core

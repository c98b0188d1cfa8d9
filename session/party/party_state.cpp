#include "session/party/party_state.h"

#include <atomic>
#include <utility>

#include "session/services/state_services.h"

namespace qv::core {
namespace {

std::atomic<std::uint64_t> partySerials{0};

}  // namespace

PartyMember::PartyMember(PartyMember&& other) noexcept
    : id(other.id), hp(other.hp), maxHp(other.maxHp), mp(other.mp), maxMp(other.maxMp), level(other.level),
      classId(other.classId), nation(other.nation), debuffs(other.debuffs), badge(other.badge),
      name(std::move(other.name)), flags(other.flags) {
    other.name.clear();
}

PartyMember& PartyMember::operator=(PartyMember&& other) noexcept {
    if (this != &other) {
        *this = static_cast<const PartyMember&>(other);
        name = std::move(other.name);
        other.name.clear();
    }
    return *this;
}

PartyState::PartyState() : serial(partySerials.fetch_add(1) + 1), services(&StateServices::defaults()) {}

}  // namespace qv::core

#include "session/clansymbol/clan_symbol_registry.h"

#include <optional>
#include <utility>

#include "core/snapshot/snapshot.h"
#include "protocol/wire/reader.h"
#include "session/clansymbol/clan_symbol_result_text.h"
#include "session/services/state_services.h"

namespace qv::core {
namespace {

constexpr std::uint16_t kRegistered = 1;

}  // namespace

ClanSymbolRegistry::ClanSymbolRegistry(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

std::int32_t ClanSymbolRegistry::accept(protocol::Reader& reader, const Snapshot& character) {
    reader.u8();
    const std::uint16_t code = reader.u16();
    std::optional<std::uint16_t> version;
    if (reader.remaining() >= 2) version = reader.u16();
    reader.expectEnd();

    if (character.clan.id != clanId) {
        // Another clan's registration outcome means nothing to this one.
        clanId = character.clan.id;
        registrationPending = false;
        queryPending = false;
        resultCode = 0;
        registeredVersion = 0;
        statusText.clear();
        ++revision;
    }
    const bool wasRegistering = std::exchange(registrationPending, false);
    resultCode = code;

    if (code != kRegistered || !version || *version == 0) {
        if (!wasRegistering && !queryPending) return 0;
        queryPending = false;
        statusText = clanSymbolResultText(code);
        ++revision;
        if (services) services->addSystem(statusText, StateServices::kRefusalColour, 0, 0);
        return 0;
    }
    registeredVersion = *version;
    queryPending = false;
    if (wasRegistering) {
        statusText = "Clan symbol registered (version " + std::to_string(registeredVersion) + ").";
        if (services) services->addSystem(statusText, StateServices::kConfirmColour, 1, 0);
    }
    ++revision;
    return registeredVersion;
}

}  // namespace qv::core

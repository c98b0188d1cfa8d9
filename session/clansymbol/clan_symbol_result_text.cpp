#include "session/clansymbol/clan_symbol_result_text.h"

namespace qv::core {

std::string clanSymbolResultText(std::int32_t code) {
    switch (code) {
        case 2:
        case 13:
            return "The server did not accept the symbol data (size).";
        case 11:
            return "Only the leader of a Promoted clan can register the clan symbol.";
        case 12:
            return "The clan symbol can only be registered in your nation's home zone.";
        case 14:
            return "Not enough Dora: registering the clan symbol costs 5,000,000 Dora.";
        case 20:
            return "Clan not found.";
        default:
            return "Clan symbol registration failed (code " + std::to_string(code) + ").";
    }
}

}  // namespace qv::core

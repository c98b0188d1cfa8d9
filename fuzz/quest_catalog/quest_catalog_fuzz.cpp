#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/quests/quest_catalog.h"
#include "core/diag/log.h"

// The quest reader reports every failure through the catalog, so nothing
// may escape it at all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (pc::setDebuggerOutput(false), true);
    static_cast<void>(quiet);
    qv::core::QuestCatalog catalog;
    qv::core::readQuestCatalog(catalog, std::string_view(reinterpret_cast<const char*>(data), size), true);
    return 0;
}

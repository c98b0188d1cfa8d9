#include "render/loading/resource_warning.h"

#include <stdexcept>

#include "render/zonemaps/zone_maps.h"

namespace m3 {
namespace {

constexpr int kBossModeZone = 86;

// The two forms in which a missing asset arrives: the base read's and the
// pack and layered sources'.
constexpr const char* kMissingPrefixes[] = {"Asset unavailable: ", "Asset bulunamadı: "};

ResourceWarning toleratingFilter(std::vector<std::string> tolerated, const ResourceWarning& forward) {
    return [tolerated = std::move(tolerated), forward](const std::string& text) {
        for (const std::string& path : tolerated) {
            for (const char* prefix : kMissingPrefixes) {
                if (text == prefix + path) {
                    if (forward) forward(text);
                    return;
                }
            }
        }
        throw std::runtime_error(text);
    };
}

}  // namespace

ResourceWarning lumoraWorldResourceWarning(int zone, const ResourceWarning& forward) {
    if (zone == kBossModeZone) {
        return toleratingFilter(
            {"object/obj_nuk1_070806.m3pmesh", "object/obj_tree4_070807_polysurface1.m3pmesh"}, forward);
    }
    if (!qv::core::isTeleportZone(zone)) return {};
    const std::string map = qv::core::zoneMapName(zone);
    if (const auto* listed = knownMissingWorldObjects(map)) return toleratingFilter(*listed, forward);
    if (map == "vezezoz") return toleratingFilter({"object/obj_el_transgate03_brok01_body.m3pmesh"}, forward);
    return {};
}

}  // namespace m3

const std::vector<std::string>* knownMissingWorldObjects(const std::string&) { return nullptr; }

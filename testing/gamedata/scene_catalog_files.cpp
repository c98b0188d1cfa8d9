#include "testing/gamedata/scene_catalog_files.h"

#include "testing/gamedata/text_catalogs.h"

#include <iomanip>

namespace qv::testing {

std::string writeNpcModels(const std::vector<std::int32_t>& models) {
    std::ostringstream out = catalogTextStream();
    for (std::int32_t model : models) out << model << '\n';
    return out.str();
}

std::string writeNpcPlugs(const std::vector<render::NpcPlugEntry>& plugs) {
    std::ostringstream out = catalogTextStream();
    for (const render::NpcPlugEntry& p : plugs) {
        out << p.model << ' ' << p.variant << ' ' << p.extra << ' ' << p.bone << ' ' << p.tag << ' ' << p.path << '\n';
    }
    return out.str();
}

std::string writeWeaponFxItems(const std::map<std::uint32_t, std::int32_t>& items) {
    std::ostringstream out = catalogTextStream();
    for (const auto& [item, effect] : items) out << item << ' ' << effect << '\n';
    return out.str();
}

std::string writeMapFx(const std::vector<render::MapFxRow>& rows) {
    std::ostringstream out = catalogTextStream();
    out << "# map shape effect x y z qx qy qz qw scale\n";
    for (const render::MapFxRow& row : rows) {
        if (row.map.find_first_of(" \t\"\\") == std::string::npos) {
            out << row.map;
        } else {
            out << std::quoted(row.map);
        }
        out << ' ' << row.shape << ' ' << row.effect;
        for (float value : row.position) out << ' ' << value;
        for (float value : row.rotation) out << ' ' << value;
        out << ' ' << row.scale << '\n';
    }
    return out.str();
}

std::string writeNpcFx(const std::vector<render::NpcFxRecord>& records) {
    std::ostringstream out = catalogTextStream();
    for (const render::NpcFxRecord& r : records) {
        out << r.model << ' ' << r.effect << ' ' << r.joint;
        for (float value : r.offset) out << ' ' << value;
        for (float value : r.direction) out << ' ' << value;
        out << ' ' << r.size << '\n';
    }
    return out.str();
}

std::string writeMonumentLayout(const std::vector<MonumentLine>& lines, bool ownObjects) {
    std::ostringstream out = catalogTextStream();
    out << (ownObjects ? "# own-opd-v1\n" : "# zone nation rank x z yaw figure-height scale\n");
    for (const MonumentLine& l : lines) {
        out << l.zone << ' ' << l.nation << ' ' << l.rank << ' ' << l.x << ' ' << l.z << ' ' << l.yaw << ' '
            << l.figureHeight << ' ' << l.scale;
        if (ownObjects) out << ' ' << l.shape << ' ' << l.y << ' ' << l.unused;
        out << '\n';
    }
    return out.str();
}

}  // namespace qv::testing

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/catalogs/map_fx.h"
#include "render/catalogs/npc_plugs.h"
#include "render/catalogs/skill_fx_catalog.h"
#include "render/catalogs/sky_catalog.h"
#include "render/catalogs/world_indicators.h"
#include "render/records/camera_settings.h"

namespace {

constexpr const char* kSkillFxFiles[8] = {"catalog.txt",   "meshes.txt", "styles.txt",      "atlases.txt",
                                          "particles.txt", "boards.txt", "part-motion.txt", "ground-boards.txt"};

// Serves the fuzzed text under one path; every other file is empty, except
// the sky textures, which are valid 1 x 1 images so the schedule's checks run.
m3::AssetLoader loaderFor(const std::string& path, const std::vector<std::uint8_t>& text) {
    return [path, text](const std::string& asked) {
        if (asked == path) return text;
        if (asked.starts_with("live/sky/own-")) return std::vector<std::uint8_t>{1, 0, 1, 0, 4, 1, 2, 3, 4};
        if (asked.starts_with("live/")) return std::vector<std::uint8_t>{};
        throw std::runtime_error("Asset unavailable: " + asked);
    };
}

void checkCatalog(const m3::SkillFxCatalog& catalog) {
    for (const m3::SkillFxEntry& entry : catalog.effects) {
        if (entry.textures.empty() || entry.textures.size() > 256) __builtin_trap();
    }
    for (const auto& [id, particle] : catalog.particles) {
        if (std::uint32_t(particle.integer(1)) > 2000 || particle.colours.size() > 1000) __builtin_trap();
    }
    for (const auto& variants : catalog.cappedParticles) {
        for (const auto& [id, particle] : variants) {
            if (particle.integer(1) > 96 || particle.integer(2) > 16) __builtin_trap();
        }
    }
}

}  // namespace

// The first byte picks the parser of the rest: 0 camera settings, 1 the sky
// schedule, 2 a skill effect catalog file (the second byte picks which of
// the eight), 3 the NPC plug lists (the second byte picks the list), 4 the weapon effect items, 5 the map
// effect catalog, 6 the NPC effect catalog, 7 the rank monument layout. Catalogs fail only with
// std::runtime_error, and the style and atlas lines with std::out_of_range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::uint8_t which = data[0] % 8;
    const std::uint8_t file = data[1] % 8;
    const std::vector<std::uint8_t> text(data + (which == 2 || which == 3 ? 2 : 1), data + size);
    try {
        switch (which) {
            case 0: {
                qv::render::CameraSettings settings;
                settings.parse(std::string(text.begin(), text.end()));
                settings.validate();
                break;
            }
            case 1: {
                qv::render::SkyCatalog sky;
                qv::render::parseSkyCatalog(std::string(text.begin(), text.end()));
                qv::render::loadSkyCatalog(sky, loaderFor("live/sky/sky.txt", text));
                for (const auto& [name, definition] : sky.schedule.skies) {
                    for (const qv::render::SkyChange& change : definition.changes) {
                        if (change.second >= 86400 || !(change.value >= 0) || change.kind > 12) __builtin_trap();
                    }
                }
                break;
            }
            case 2: {
                m3::SkillFxCatalog catalog;
                m3::loadSkillFxCatalog(catalog, loaderFor(std::string("live/skill-fx/") + kSkillFxFiles[file], text));
                checkCatalog(catalog);
                break;
            }
            case 3: {
                qv::render::NpcPlugCatalog catalog;
                qv::render::loadNpcPlugCatalog(catalog, loaderFor(file % 2 ? "live/npcs.txt" : "live/npc-plugs.txt", text));
                for (const auto& [npc, model] : catalog.variantModels) {
                    if (!catalog.models.contains(npc)) __builtin_trap();
                }
                break;
            }
            case 4: {
                m3::WeaponFxCatalog catalog;
                qv::render::loadWeaponFxCatalog(catalog, loaderFor("live/weapon-fx-items.txt", text));
                if (catalog.items.at(4294967291u) != 10041) __builtin_trap();
                break;
            }
            case 5:
                for (const qv::render::MapFxRow& row : qv::render::parseMapFxCatalog(text)) {
                    if (row.map.empty() || row.map.size() > 255 || !(row.scale > 0) || row.effect <= 0) __builtin_trap();
                }
                break;
            case 7: {
                // Eight shapes at the origin on a flat 65 x 65 ground; the
                // separate monument models are empty files.
                qv::render::WorldObjects objects;
                objects.shapeMatrices.assign(8, qv::render::kIdentity4);
                qv::render::TerrainData terrain;
                terrain.size = 65;
                terrain.heights.assign(65 * 65, 1.0f);
                qv::render::WorldIndicators indicators;
                qv::render::loadWorldIndicators(indicators, loaderFor("live/world-indicators/layout.txt", text),
                                                objects, terrain, 21);
                for (const qv::render::MonumentEntry& entry : indicators.entries) {
                    if (entry.rank < 1 || entry.rank > 3 || !(entry.x >= 0 && entry.x <= 256)) __builtin_trap();
                }
                break;
            }
            default:
                qv::render::parseNpcFxCatalog(text);
        }
    } catch (const std::runtime_error&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}

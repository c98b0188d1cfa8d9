#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/records/character.h"
#include "render/records/combat_fx.h"
#include "render/records/gpu_records.h"
#include "render/records/mesh_geometry.h"
#include "render/records/renderers.h"
#include "render/records/zone_records.h"

namespace m3 {

// The equipment catalog of a data root, shared by the decode tasks.
struct EquipmentCatalog {
    std::vector<std::int32_t> items;
    std::list<std::string> parts;
    std::vector<std::int32_t> weapons;
    std::list<std::string> effects;
    std::vector<std::int32_t> sets;
    std::map<std::uint64_t, std::int32_t> byKey;  // (race << 32) | item
    std::unordered_map<std::uint64_t, std::int32_t> weaponValues;
    std::vector<std::int32_t> rebirthLevels;
};

}  // namespace m3

namespace qv::render {

// The data prepared for entering the world.
struct PreparedGameData {
    std::string name;
    std::uint32_t version = 21;
    std::uint8_t flags[2] = {};
    std::unique_ptr<ZoneScene> zone = std::make_unique<ZoneScene>();
    CombatFx effects;
    CombatFxScene effectScene;
    std::map<std::int32_t, std::int32_t> npcs;
    std::vector<std::int32_t> actors;
    std::map<std::int32_t, std::int32_t> indicators;
};

// The prepared selection scene.
struct LumoraSelectionPrepared {
    std::shared_ptr<const void> scene;
    std::vector<std::int32_t> slots;
    CombatFxScene effectScene;
    std::map<std::int32_t, std::int32_t> variants;
    std::vector<std::int32_t> actors;
    std::string name;
    std::uint32_t word = 0;
};

struct LumoraSelectionPreview {
    // The map of a selection preview on the GPU; shared.
    struct MapGpu {
        std::shared_ptr<const void> source;
        SceneGpu scene;
        struct Lists {
            std::vector<std::int32_t> records;
            std::vector<std::int32_t> lists[4];
        } lists;
    };
};

// Name labels laid out for the atlas; shared.
struct LabelAtlas {
    std::vector<std::int32_t> tiles;
    std::vector<std::int32_t> pages;
    std::unordered_map<std::uint64_t, std::int32_t> index;
    std::vector<std::int32_t> quads;
    std::vector<std::uint8_t> pixels;
};

struct FloatingFrame : LabelAtlas {
    std::unordered_map<std::uint64_t, std::int32_t> notices;
    std::vector<std::int32_t> order;
};

// The scene the graphics probe draws. Its GL objects go with it.
struct GraphicsProbeScene {
    GraphicsProbeScene() = default;
    GraphicsProbeScene(const GraphicsProbeScene&) = delete;
    GraphicsProbeScene& operator=(const GraphicsProbeScene&) = delete;
    ~GraphicsProbeScene();

    TerrainData terrain;
    WorldObjects objects;
    SceneGpu scene;
    ::m3::Character character;
    MeshGeometry mesh;
    ModelProgram programs[2];
    GlName buffer;
    std::vector<std::int32_t> effectTables;
    EffectRendererGpu effectRenderer;
    BloomTargets bloom;
    GlNames textures;
    GlName texture;
};

}  // namespace qv::render

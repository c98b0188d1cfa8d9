#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/texture_image.h"

namespace qv::render {

// The combat effect system of one scene: effect definitions, running events
// and the skill-effect textures. The engine holds two, and a third inside its
// CombatFxScene.
class CombatFx {
public:
    // One running combat effect.
    struct Event {
        std::uint8_t flags[6] = {};  // flags[0]: the actor is the upper half of the id
        std::uint64_t id = 0;        // the actor id in the upper 32 bits
        float origin[3] = {};
        std::uint32_t originValue = 0;
        float size[2] = {};
        std::uint64_t startedAt = 0;
        float direction[3] = {};
        std::uint32_t directionValue = 0;
        std::uint64_t sourceKey = 0;
        std::uint64_t targetKey = 0;
        std::int32_t kind = 2;
        std::int32_t flagSet = 0;  // bit 9: the current-event flag while it draws
        std::int32_t target = -2;
        float stage = 0.0f;
        float position[3] = {};
        std::int32_t actorId = -1;
        std::int32_t sourceId = -2;
        std::int32_t code = 44;
        std::uint32_t definition = 0;
        std::uint32_t variant = 0;
        std::uint32_t sound = 0;
        float remainingTime = 0.0f;
        std::uint32_t loops = 0;
        std::uint8_t attached = 0;
        std::uint8_t withSound = 0;
        float transform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        std::uint8_t state[8] = {};
        std::int32_t phase = 0;
        std::uint32_t seed = 0;
        std::uint32_t frame = 0;
        float scale[2] = {1.0f, 1.0f};
        std::uint8_t ended = 0;
        std::uint64_t spawnedAt = 0;
        std::int32_t anchor = 0;
        std::map<std::int32_t, std::int32_t> emitters;
        std::map<std::int32_t, std::int32_t> meshes;
        std::map<std::int32_t, std::int32_t> sounds;
        std::unordered_map<std::uint32_t, std::int32_t> parts;

        bool live() const { return remainingTime > 0.0f && stage < 10.0f; }
    };

    // One effect definition (its parts' optional sub-parts as the effect
    // catalog reads them).
    struct Definition {
        std::int32_t id = -1;
        std::vector<std::string> textures;
        std::vector<std::int32_t> effects;  // effects this one names
    };

    struct PendingTexture {
        TextureImage image;
    };

    CombatFx();

    std::uint8_t flag = 0;
    std::uint8_t basicGlow = 0;  // MOBILEQV_ZUROZE_BASIC_GLOW == "1" when built
    std::map<std::int32_t, std::int32_t> effectIndex;
    std::map<std::int32_t, std::int32_t> skillIndex;
    std::map<std::int32_t, std::int32_t> pairs[4];
    std::int64_t revision = -1;
    std::map<std::int32_t, std::int32_t> tables[3];
    std::vector<std::int32_t> order;
    std::map<std::int32_t, std::vector<std::string>> effectTextures;  // per effect id
    std::vector<Definition> definitions;
    std::optional<Definition> currentDefinition;
    std::uint64_t lastSpawn = 0;
    std::uint64_t nextEventId = 1;
    std::vector<std::int32_t> spawnQueue;
    std::vector<Event> events;
    std::map<std::string, std::uint32_t> uploadedTextures;  // 0: the upload failed
    std::map<std::string, PendingTexture> pendingTextures;
    std::map<std::int32_t, std::int32_t> soundMap;
    std::map<std::int32_t, std::int32_t> meshMap;
    std::set<std::int32_t> warmIds;
    std::uint8_t enabled[2] = {1, 1};
    std::set<std::int32_t> droppedIds;
    std::vector<std::int32_t> trails;
    std::vector<std::int32_t> decals;
    std::uint8_t mode[2] = {1, 0};
    std::vector<std::int32_t> ribbons;
    std::vector<std::int32_t> lights;
    std::unordered_map<std::uint64_t, std::size_t> eventIndex;
    std::uint8_t indexFlag = 0;
    std::uint8_t indexValid = 0;
    std::uint64_t indexedCount = 0;
    std::vector<std::int32_t> scratch;

    // Uploads every pending skill-effect texture not uploaded yet; one that
    // fails is logged "SKILL_FX_ERROR %s" and kept as 0, and the walk goes on.
    // The pending table is emptied. GL thread only.
    void uploadSkillFxTextures();
    // Deletes the textures and clears the tables; the event list is emptied,
    // or with keepLive only its ended events are removed (order kept).
    void releaseGpu(bool keepLive);
};

// A CombatFx with the meshes of its source effects.
struct CombatFxScene {
    struct EffectMesh {
        GlName vertexArray;
        GlName buffer;
    };

    CombatFx fx;
    std::map<std::int32_t, std::int32_t> sources;
    std::uint64_t sourceRevision = 0;
    std::map<std::int32_t, std::int32_t> variants;
    std::uint64_t variantRevision = 0;
    std::map<std::int32_t, EffectMesh> meshes;
    std::uint64_t meshCount = 0;
    std::uint64_t meshBytes = 0;

    void releaseMeshes();
};

}  // namespace qv::render

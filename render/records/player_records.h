#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/mesh_geometry.h"
#include "render/records/texture_image.h"

namespace qv::render {

// A player's texture slot set: the look header, eighteen slots and the pixel
// data shared between slot sets (copies share it, moves take it).
struct PlayerTextureSlots {
    static constexpr int kSlots = 18;
    using Slot = std::array<std::uint32_t, 4>;

    float scale = 1.0f;
    std::uint32_t value = 0;
    std::uint8_t flags[2] = {};
    std::uint32_t colour = 0xFFFFFF;
    std::array<Slot, kSlots> slots{};
    std::uint64_t formId = 0;
    SharedBytes pixels;
    std::uint64_t pixelBytes = 0;
};

// A clan emblem picture and the two values that identify it: emblems with
// equal identity values are the same emblem, whatever object holds them.
struct ClanEmblem {
    std::int32_t identity[2] = {};
    PixelImage image;
};

// Both absent, the same object, or both present with equal identity values.
bool sameEmblem(const std::shared_ptr<const ClanEmblem>& a, const std::shared_ptr<const ClanEmblem>& b);

// A cape prepared off the frame thread: cloth geometry and its images.
class PreparedCape {
public:
    struct Result {
        std::int32_t bone = 0;
        Matrix4 transform = kIdentity4;
        std::vector<MeshVertex> triangles;
        std::vector<MeshVertex> restTriangles;  // as loaded
        TextureImage texture;
        TextureImage baseColour;  // kept only for preview layers
        TextureImage pattern;
        PixelImage emblem;
        bool ready = false;
        bool visible = true;
        float swayTime = -1.0f;
        float topY = 0.0f;
        float height = 1.0f;
        std::vector<std::int32_t> swayA;  // one per triangle-list vertex
        std::vector<std::int32_t> swayB;
    };

    // What a prepared cape is built from; equal keys give the same cape.
    struct Key {
        std::uint64_t owner = 0;
        std::uint64_t revision = 0;
        std::int32_t capeValues[4] = {};  // code and red, green, blue tint
        std::int32_t race = 0;
        bool keepEmblemPixels = false;
        std::shared_ptr<const ClanEmblem> emblem;

        // The emblems match as sameEmblem says.
        bool equals(const Key& other) const;
    };

    // A cape preparation under way, shared between the poller and its task.
    // The task writes cape and error before it sets done.
    struct Job {
        Key key;
        SharedBytes source;
        std::unique_ptr<Result> cape;
        std::string error;
        std::uint64_t startedAt = 0;
        std::uint64_t finishedAt = 0;
        std::uint64_t requests = 0;
        std::atomic<bool> done{false};
    };
};


// The cosmetic and attached items of one character.
struct Cosmetics {
    struct SharedSkin;

    struct Item {
        std::uint32_t kind = 0;
        std::int32_t id = -1;
        std::uint32_t value = 0;
        std::uint8_t flags[3] = {};  // flags[1]: the shared skin stands in for the model's parts
        Matrix4 transform = kIdentity4;
        std::string name;
        ::m3::Character model;
        GlNames textures;  // counted in the actor texture registry
        std::shared_ptr<const SharedSkin> sharedSkin;

        bool usesSharedSkin() const { return flags[1] != 0 && sharedSkin != nullptr; }
    };

    struct Instance {
        static constexpr int kRecordLists = 54;

        std::vector<Item> items;
        std::array<std::array<float, 4>, 13> rows{};
        std::uint64_t itemKey = 0;
        std::uint32_t effectCount = 0;
        std::uint32_t value = 0;
        std::map<std::int32_t, std::int32_t> slotItems;
        std::vector<std::int32_t> effects;
        std::array<std::vector<std::int32_t>, kRecordLists> records;
        std::uint8_t built = 0;

        bool empty() const { return items.empty() && slotItems.empty() && effects.empty(); }
        // Drops one registry reference of every item texture (deleting it with
        // the last one), then empties the instance. GL thread only.
        void releaseTextures();
    };

    // A skin shared between characters. Its GL objects go with it.
    struct SharedSkin {
        MeshGeometry mesh;
        GlName skinBuffer;
        std::vector<::m3::Part> parts;
        std::vector<Matrix4> bindMatrices;
        std::vector<Matrix4> skinMatrices;
        std::uint8_t flag = 0;
        float value = -1.0f;

        SharedSkin() = default;
        SharedSkin(const SharedSkin&) = delete;
        SharedSkin& operator=(const SharedSkin&) = delete;
        ~SharedSkin();
    };
};

}  // namespace qv::render

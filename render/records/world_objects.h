#pragma once

// The objects of one object file as the scene builders draw them: parts
// merged into batches, their textures, the header's collision corners, the
// shapes' matrices, the animated shapes and the records of shapes that carry
// an object id. Matrices here are 16 floats read as rows acting on row
// vectors (p x M, translation in elements 12 to 14).

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "render/records/character.h"
#include "render/records/gl_name.h"
#include "render/records/texture_image.h"
#include "render/records/vector3.h"

namespace qv::render {

// One drawn vertex of an object (52 bytes, the GPU layout): world position
// and unit normal, texture coordinates, the part's pivot in world space, and
// the billboard and vertex flags of the part (1 or 0).
struct ObjectVertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
    float pivot[3] = {};
    float billboard = 0.0f;
    float vertexFlag = 0.0f;
};
static_assert(sizeof(ObjectVertex) == 52);

// What a part contributes to its batch besides geometry.
struct PartMaterial {
    std::vector<std::int32_t> textureIds;  // [-1] for a part without texture names
    std::array<float, 4> colour{};
    std::uint32_t renderFlags = 0;
    std::uint32_t materialWord1 = 0;
    std::uint32_t materialWord2 = 0;
    float materialValue = 0.0f;
};

// Parts of one material, ground cell and animation slot, merged for drawing.
struct ObjectBatch {
    std::vector<ObjectVertex> vertices;  // full-detail triangles
    std::vector<std::int32_t> textureIds;
    std::array<float, 4> colour{};
    std::uint32_t renderFlags = 0;
    std::uint32_t materialWord1 = 0;
    std::uint32_t materialWord2 = 0;
    float materialValue = 0.0f;
    std::array<float, 3> centre{};  // mean of the vertex positions
    std::int32_t animationSlot = -1;  // index into animatedShapes; -1 static
    // Empty unless every part of the batch has a low-detail form.
    std::vector<ObjectVertex> lowDetailVertices;

    // A batch with the part's material and nothing else.
    static ObjectBatch fromPartMaterial(const PartMaterial& material);
};

// A shape that moves: its transform, and where the frame keeps its pose.
struct AnimatedShape {
    ::m3::AnimatedTransform node;
    Matrix4 inverseRest{};   // inverse of the shape at time 0; zero for event slots
    float duration = 0.0f;   // seconds of the longest track; 0 for event slots
    bool event = false;      // a slot made for one part of an event shape
    Matrix4 current = kIdentity4;
};

// The five attributes and the world box of a shape that carries an object id.
struct ShapeInfo {
    std::int32_t attribute0 = 0;
    std::int32_t objectId = 0;
    std::int32_t objectKind = 0;
    std::int32_t attribute3 = 0;
    std::int32_t attribute4 = 0;
    std::array<float, 3> boxMin{};
    std::array<float, 3> boxMax{};
    // The highest vertex at most 1.5 above the box's bottom: where something
    // stands on the object's base.
    float baseTop = 0.0f;
    std::vector<float> values;
};

// One part of an event shape, animated through its own slot.
struct EventObject {
    std::int32_t objectId = 0;
    std::int32_t objectKind = 0;
    std::int32_t partIndex = 0;
    std::int32_t animationSlot = 0;
    std::array<float, 3> pivot{};  // shape space
    std::array<float, 3> boxMin{};
    std::array<float, 3> boxMax{};
    Matrix4 shapeMatrix{};
    Matrix4 shapeInverse{};
};

// The objects of one object file (a zone's world objects, merchant props,
// world indicators). Readers fill the CPU lists; the engine keeps the GPU
// names of its uploads beside them.
struct WorldObjects {
    std::int32_t shapeCount = 0;
    std::int32_t partCount = 0;
    std::int32_t meshCount = 0;  // distinct mesh paths met, loaded or failed
    std::int32_t animatedShapeCount = 0;
    std::int32_t hiddenShapeCount = 0;
    std::int64_t triangleCount = 0;
    std::vector<TextureImage> textures;  // in order of first use
    // Unparsed DDS replacements by texture index.
    std::map<std::int32_t, std::vector<std::uint8_t>> pcTextures;
    std::int32_t badakTextureIndex = -1;
    std::vector<ObjectBatch> batches;
    std::vector<::m3::V3> collisionVertices;  // three corners per triangle
    std::vector<Matrix4> shapeMatrices;      // one per shape, at time 0
    std::vector<AnimatedShape> animatedShapes;
    std::vector<ShapeInfo> shapeInfos;
    std::vector<EventObject> eventObjects;
    // Kept beside the objects by the engine: the records and textures drawn
    // for them, and whether they are uploaded.
    std::vector<std::int32_t> drawRecords;
    GlNames gpuTextures;
    std::uint8_t uploaded = 0;

    // Deletes the GPU textures in one call, then empties the whole record.
    void releaseAll();
    // Deletes the GPU textures only.
    void releaseTextures();
};

}  // namespace qv::render

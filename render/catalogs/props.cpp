#include "render/catalogs/props.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "render/formats/byte_reader.h"
#include "render/formats/pmesh.h"
#include "render/formats/textures.h"
#include "render/records/world_objects.h"

namespace qv::render {
namespace {

constexpr const char* kLootMeshPath = "misc/itembox_itembox.m3pmesh";
constexpr const char* kLootTexturePath = "misc/itembox.dxt";
constexpr float kShortestChest = 0.01f;

struct ObjectAttribute {
    GLuint index;
    GLint components;
    std::size_t offset;
};

constexpr ObjectAttribute kObjectAttributes[] = {
    {0, 3, offsetof(ObjectVertex, position)}, {1, 3, offsetof(ObjectVertex, normal)},
    {2, 2, offsetof(ObjectVertex, uv)},       {3, 3, offsetof(ObjectVertex, pivot)},
    {4, 1, offsetof(ObjectVertex, billboard)}, {5, 1, offsetof(ObjectVertex, vertexFlag)},
};

}  // namespace

void LootChestModel::ensureLoaded(const m3::AssetLoader& loader) {
    if (texture != 0) return;
    m3::ByteReader meshReader(loader(kLootMeshPath), "loot mesh");
    mesh = m3::loadPmesh(meshReader, true);
    if (mesh.empty()) throw std::runtime_error("Empty loot chest mesh");
    float lowest = 1e9f;
    float highest = -1e9f;
    for (const MeshVertex& vertex : mesh) {
        lowest = std::min(lowest, vertex.position[1]);
        highest = std::max(highest, vertex.position[1]);
    }
    baseY = lowest;
    height = highest - lowest;
    if (!(height > kShortestChest)) throw std::runtime_error("Invalid loot chest height");
    m3::ByteReader textureReader(loader(kLootTexturePath), "loot texture");
    TextureImage image;
    m3::readTexture(image, textureReader);
    texture = image.upload();
}

void bindObjectVertexLayout() {
    for (const ObjectAttribute& attribute : kObjectAttributes) {
        glEnableVertexAttribArray(attribute.index);
        glVertexAttribPointer(attribute.index, attribute.components, GL_FLOAT, GL_FALSE, GLsizei(sizeof(ObjectVertex)),
                              reinterpret_cast<const void*>(attribute.offset));
    }
}

}  // namespace qv::render

#include "render/catalogs/props.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "render/formats/byte_reader.h"
#include "render/formats/opd_objects.h"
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

const char* merchantPropFile(int kind) {
    switch (kind) {
        case 2: return "live/merchant/buyer.opd";
        case 1: return "live/merchant/obj_counter_g.opd";
        default: return "live/merchant/obj_counter.opd";
    }
}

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


void loadMerchantProp(std::array<MerchantProp, 3>& props, const m3::AssetLoader& loader, int kind) {
    MerchantProp& prop = props.at(std::size_t(kind));
    if (prop.loaded) return;
    // A prop that failed half-way is read again whole: the uploads of the
    // earlier try go, so they are neither leaked nor listed twice.
    if (!prop.textures.empty()) glDeleteTextures(GLsizei(prop.textures.size()), prop.textures.data());
    prop.textures.clear();
    prop.batchMeshes.clear();
    m3::loadOpdObjects(prop.objects, loader, merchantPropFile(kind), {}, {}, false);
    for (const TextureImage& image : prop.objects.textures) prop.textures.push_back(image.upload());
    for (const ObjectBatch& batch : prop.objects.batches) {
        std::vector<MeshVertex>& mesh = prop.batchMeshes.emplace_back();
        mesh.reserve(batch.vertices.size());
        for (const ObjectVertex& vertex : batch.vertices) {
            MeshVertex out;
            std::copy_n(vertex.position, 3, out.position);
            std::copy_n(vertex.normal, 3, out.normal);
            std::copy_n(vertex.uv, 2, out.uv);
            mesh.push_back(out);
        }
    }
    prop.loaded = true;
}

}  // namespace qv::render

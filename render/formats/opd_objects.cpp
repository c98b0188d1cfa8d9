#include "render/formats/opd_objects.h"

// Reading order: the header (collision corners), the shape count, the texture
// index, then shape by shape: type word, transform, parts (each mesh loaded
// once per file, its world positions measured for the shape's box), then the
// attributes; only with the attributes known are the shape's parts given
// their animation slots and assigned to batches. The trailer closes the
// file, and then each batch's vertices are placed in the world in one pass
// into storage of exactly their size (the batch centres with them).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "core/text/format.h"
#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/format_settings.h"
#include "render/formats/opd_header.h"
#include "render/formats/pmesh.h"
#include "render/formats/world_textures.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

using qv::render::AnimatedShape;
using qv::render::EventObject;
using qv::render::ObjectBatch;
using qv::render::ObjectVertex;
using qv::render::PartMaterial;

constexpr std::uint32_t kMaxShapes = 20000;
constexpr std::int32_t kMaxParts = 2000;
constexpr std::uint32_t kMaxTextures = 500;
constexpr std::uint32_t kMaxTrailer = 65535;
constexpr std::uint32_t kShapeTypeBit = 1024;
constexpr std::uint32_t kMaxSkippedTypeBlock = 65535;
constexpr std::uint64_t kMaterialFloats = 17;
constexpr std::uint64_t kReservedPartBytes = 12;
constexpr std::uint32_t kBillboardFlag = 0x8;
constexpr std::uint32_t kVertexFlag = 0x20;
constexpr std::uint32_t kNeverLowDetail = 0x529;
constexpr float kHiddenHeight = -3.4028235e38f;  // the lowest finite float
constexpr float kGroundCellsPerUnit = 0.015625f;  // 64-unit cells
constexpr float kBaseTopReach = 1.5f;
constexpr float kEmptyBox = 1e9f;
constexpr float kTinyNormal = 1e-8f;

// A progressive mesh as its triangle lists index it: each distinct vertex
// once (those of the full-detail list first), so that a part places each
// vertex once however many triangles share it.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::size_t fullVertices = 0;  // how many of them the full-detail list uses
    std::vector<std::uint32_t> full;
    std::vector<std::uint32_t> low;
};

struct VertexBits {
    std::array<std::uint32_t, 8> words;
    bool operator==(const VertexBits&) const = default;
};

struct VertexBitsHash {
    std::size_t operator()(const VertexBits& v) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t word : v.words) h = (h ^ word) * 1099511628211ull;
        return std::size_t(h);
    }
};

// Distinct means bit for bit distinct, so placing a shared vertex once gives
// exactly what placing every copy would.
Mesh indexMesh(const std::vector<MeshVertex>& fullList, const std::vector<MeshVertex>& lowList) {
    static_assert(sizeof(MeshVertex) == sizeof(VertexBits));
    Mesh mesh;
    std::unordered_map<VertexBits, std::uint32_t, VertexBitsHash> seen;
    const auto indexOf = [&](const MeshVertex& vertex) {
        VertexBits bits;
        std::memcpy(bits.words.data(), &vertex, sizeof bits.words);
        const auto [found, added] = seen.try_emplace(bits, std::uint32_t(mesh.vertices.size()));
        if (added) mesh.vertices.push_back(vertex);
        return found->second;
    };
    mesh.full.reserve(fullList.size());
    for (const MeshVertex& vertex : fullList) mesh.full.push_back(indexOf(vertex));
    mesh.fullVertices = mesh.vertices.size();
    mesh.low.reserve(lowList.size());
    for (const MeshVertex& vertex : lowList) mesh.low.push_back(indexOf(vertex));
    return mesh;
}

// A mesh placed by a part: what a batch's vertices are made from.
struct Piece {
    Matrix4 matrix{};
    std::array<float, 3> pivotWorld{};
    float billboard = 0.0f;
    float vertexFlag = 0.0f;
    const Mesh* mesh = nullptr;
};

// The pieces a batch's full-detail and low-detail lists are made from.
struct PendingBatch {
    std::vector<Piece> full;
    std::vector<Piece> low;
};

// A drawn part, kept until its shape's attributes decide its slot.
struct PartRecord {
    std::string key;
    PartMaterial material;
    Matrix4 matrix{};
    std::array<float, 3> pivot{};
    std::array<float, 3> pivotWorld{};
    bool billboard = false;
    const Mesh* mesh = nullptr;
    std::int32_t partIndex = 0;
};

struct Box {
    std::array<float, 3> min{kEmptyBox, kEmptyBox, kEmptyBox};
    std::array<float, 3> max{-kEmptyBox, -kEmptyBox, -kEmptyBox};
};

void appendUnsigned(std::string& key, std::uint64_t value) {
    char buffer[24];
    key.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void appendSigned(std::string& key, std::int64_t value) {
    char buffer[24];
    key.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A float as a standard stream writes it by default (six significant
// digits), in the C locale whatever the process locale is.
void appendFloat(std::string& key, float value) {
    char buffer[32];
    key.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr);
}

// The 64-unit ground cell of a coordinate, truncated toward zero; clamped so
// that a far pivot cannot overflow the conversion.
std::int64_t groundCell(float coordinate) {
    const double cell = std::trunc(double(coordinate) * double(kGroundCellsPerUnit));
    return std::int64_t(std::clamp(cell, double(std::numeric_limits<std::int32_t>::min()),
                                   double(std::numeric_limits<std::int32_t>::max())));
}

std::string scaleText(const AnimatedTransform& node) {
    return qv::core::formatFloat(node.scale[0]) + "," + qv::core::formatFloat(node.scale[1]) + "," +
           qv::core::formatFloat(node.scale[2]);
}

// The inverse of `matrix` into `inverse`; the inversion's failure text, or
// nothing when it worked.
std::string invertInto(const Matrix4& matrix, Matrix4& inverse) {
    try {
        invertMatrix(inverse.data(), matrix.data());
        return {};
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

float durationOf(const AnimatedTransform& node) {
    float longest = 0.0f;
    for (const KeyTrack* track : {&node.translationKeys, &node.rotationKeys, &node.scaleKeys}) {
        if (!track->keys.empty()) longest = std::max(longest, float(track->keys.size()) / track->keysPerSecond);
    }
    return longest;
}

bool animated(const AnimatedTransform& node) {
    return !node.translationKeys.keys.empty() || !node.rotationKeys.keys.empty() || !node.scaleKeys.keys.empty();
}

// p x M for a row vector; the normal through the upper 3 x 3, normalised.
ObjectVertex place(const MeshVertex& v, const Piece& piece) {
    const Matrix4& m = piece.matrix;
    const float* p = v.position;
    const float* n = v.normal;
    ObjectVertex out;
    for (int axis = 0; axis < 3; ++axis) {
        out.position[axis] = p[0] * m[std::size_t(axis)] + p[1] * m[std::size_t(4 + axis)] +
                             p[2] * m[std::size_t(8 + axis)] + m[std::size_t(12 + axis)];
        out.normal[axis] = n[0] * m[std::size_t(axis)] + n[1] * m[std::size_t(4 + axis)] + n[2] * m[std::size_t(8 + axis)];
        out.pivot[axis] = piece.pivotWorld[std::size_t(axis)];
    }
    const float length =
        std::sqrt(out.normal[0] * out.normal[0] + out.normal[1] * out.normal[1] + out.normal[2] * out.normal[2]);
    if (length > kTinyNormal) {
        for (float& value : out.normal) value /= length;
    } else {
        out.normal[0] = 0.0f;
        out.normal[1] = 1.0f;
        out.normal[2] = 0.0f;
    }
    out.uv[0] = v.uv[0];
    out.uv[1] = v.uv[1];
    out.billboard = piece.billboard;
    out.vertexFlag = piece.vertexFlag;
    return out;
}

// A batch's full-detail or low-detail list from its pieces, in the order the
// parts came: each piece's vertices placed once, then gathered by the list;
// adds the listed positions to `sum`.
void placePieces(const std::vector<Piece>& pieces, bool lowDetail, std::vector<ObjectVertex>& out,
                 std::vector<ObjectVertex>& placed, double sum[3]) {
    std::size_t count = 0;
    for (const Piece& piece : pieces) count += (lowDetail ? piece.mesh->low : piece.mesh->full).size();
    out.reserve(count);
    for (const Piece& piece : pieces) {
        const Mesh& mesh = *piece.mesh;
        placed.clear();
        const std::size_t used = lowDetail ? mesh.vertices.size() : mesh.fullVertices;
        for (std::size_t i = 0; i < used; ++i) placed.push_back(place(mesh.vertices[i], piece));
        for (std::uint32_t index : lowDetail ? mesh.low : mesh.full) {
            const ObjectVertex& vertex = placed[index];
            out.push_back(vertex);
            for (int axis = 0; axis < 3; ++axis) sum[axis] += vertex.position[axis];
        }
    }
}

class ObjectFileLoader {
public:
    ObjectFileLoader(WorldObjects& objects, const AssetLoader& loader, const std::string& path,
                     const ResourceWarning& warning, const ShapeVisitor& visitor, bool eventObjects)
        : objects_(objects),
          loader_(loader),
          path_(path),
          warning_(warning),
          visitor_(visitor),
          eventObjects_(eventObjects),
          settings_(formatSettings()),
          reader_(loader(qv::core::checkAssetPath(path)), path),
          textures_{textureNames_, objects, loader_, index_, folder_, warning_} {}

    void load() {
        readOpdHeader(reader_, objects_.collisionVertices);
        const std::uint64_t countAt = reader_.position();
        const std::uint32_t shapes = settings_->decodeCount(readU32(reader_));
        if (shapes > kMaxShapes) throw std::runtime_error("Invalid OPD shape count at " + std::to_string(countAt));
        objects_.shapeCount = std::int32_t(shapes);
        index_ = loadWorldTextureIndex(loader_, folder_);
        for (std::int32_t i = 0; i < objects_.shapeCount; ++i) readShape(i);
        if (reader_.remaining() > 0) {
            const std::uint32_t trailer = settings_->decodeCount(readU32(reader_));
            if (trailer > kMaxTrailer) throw std::runtime_error("Invalid OPD final metadata count");
            reader_.skip(trailer);
        }
        reader_.expectEnd();
        objects_.meshCount = std::int32_t(meshes_.size());
        std::vector<ObjectVertex> placed;
        for (std::size_t i = 0; i < objects_.batches.size(); ++i) {
            ObjectBatch& batch = objects_.batches[i];
            double sum[3] = {};
            placePieces(pending_[i].full, false, batch.vertices, placed, sum);
            const auto count = double(batch.vertices.size());
            for (std::size_t axis = 0; axis < 3; ++axis) batch.centre[axis] = float(sum[axis] / count);
            double unused[3] = {};
            placePieces(pending_[i].low, true, batch.lowDetailVertices, placed, unused);
        }
    }

private:
    void readShape(std::int32_t i) {
        readTypeWord();
        AnimatedTransform node;
        readTransform(reader_, node);
        const bool hidden = node.translation[1] == kHiddenHeight && node.translationKeys.keys.empty();
        if (hidden) ++objects_.hiddenShapeCount;
        const Matrix4 matrix = node.sample(0.0f, nullptr);
        std::int32_t slot = -1;
        if (animated(node)) {
            ++objects_.animatedShapeCount;
            AnimatedShape shape;
            shape.node = node;
            // A hidden shape sits at the lowest float, where the inversion's
            // pivots underflow although its matrix is regular; it draws
            // nothing, so its inverse is never used and stays zero.
            const std::string failure = invertInto(matrix, shape.inverseRest);
            if (!failure.empty() && hidden) shape.inverseRest = Matrix4{};
            if (!failure.empty() && !hidden) {
                throw std::runtime_error(path_ + ": animated shape " + std::to_string(i) + " scale " + scaleText(node) +
                                         ": " + failure);
            }
            shape.duration = durationOf(node);
            slot = std::int32_t(objects_.animatedShapes.size());
            objects_.animatedShapes.push_back(std::move(shape));
        }
        objects_.shapeMatrices.push_back(matrix);
        skipShortString(reader_);
        skipShortString(reader_);
        const std::int32_t partCount = qv::core::readCount(reader_, kMaxParts);
        objects_.partCount += partCount;

        parts_.clear();
        for (std::int32_t p = 0; p < partCount; ++p) readPart(i, p, node, matrix, hidden);

        ShapeInfo info;
        info.attribute0 = reader_.i32le();
        info.objectId = reader_.i32le();
        info.objectKind = reader_.i32le();
        info.attribute3 = reader_.i32le();
        info.attribute4 = reader_.i32le();
        Matrix4 inverse{};
        const bool eventShape = eventObjects_ && slot == -1 && info.objectId >= 1 && info.objectKind >= 1 &&
                                info.objectKind <= 3 && invertInto(matrix, inverse).empty();
        // Only a visitor, an event shape or a shape record looks at the box.
        box_ = Box{};
        heights_.clear();
        if (visitor_ || eventShape || info.objectId != 0) measureShape();
        info.boxMin = box_.min;
        info.boxMax = box_.max;

        for (const PartRecord& part : parts_) {
            std::int32_t partSlot = slot;
            if (eventShape && !part.billboard) partSlot = addEventSlot(info, part, matrix, inverse);
            merge(part, partSlot, info);
        }
        if (visitor_) visitor_(i, info, node);
        if (info.objectId != 0 && info.boxMax[0] >= info.boxMin[0]) {
            info.baseTop = info.boxMin[1];
            for (float height : heights_) {
                if (height <= info.boxMin[1] + kBaseTopReach) info.baseTop = std::max(info.baseTop, height);
            }
            objects_.shapeInfos.push_back(std::move(info));
        }
    }

    // Blocks of 1 to 65,535 bytes may stand before the type word; the word
    // itself carries bit 10.
    void readTypeWord() {
        std::uint32_t word = readU32(reader_);
        while ((word & kShapeTypeBit) == 0 && word >= 1 && word <= kMaxSkippedTypeBlock) {
            reader_.skip(word);
            word = readU32(reader_);
        }
        if ((word & kShapeTypeBit) == 0) throw std::runtime_error("Unsupported OPD shape type");
    }

    void readPart(std::int32_t shape, std::int32_t index, const AnimatedTransform& node, const Matrix4& shapeMatrix,
                  bool hidden) {
        PartRecord part;
        part.partIndex = index;
        readFloats(reader_, part.pivot.data(), 3);
        std::string meshPath;
        readShortString(reader_, meshPath);
        if (!meshPath.empty()) meshPath = qv::core::checkAssetPath(std::move(meshPath));
        float material[kMaterialFloats];
        readFloats(reader_, material, kMaterialFloats);
        std::copy(material, material + 4, part.material.colour.begin());
        reader_.skip(kReservedPartBytes);
        part.material.renderFlags = readU32(reader_);
        part.material.materialWord1 = readU32(reader_);
        part.material.materialWord2 = readU32(reader_);
        const std::uint32_t textureCount = readBoundedWord(reader_, kMaxTextures);
        part.material.materialValue = readFloat(reader_);
        std::vector<std::string> textureNames(textureCount);
        for (std::string& name : textureNames) readShortString(reader_, name);

        if (meshPath.empty()) return;
        part.mesh = &mesh(meshPath);
        if (part.mesh->full.empty()) return;
        for (std::string& name : textureNames) {
            part.material.textureIds.push_back(resolveWorldTexture(textures_, std::move(name)));
        }
        if (part.material.textureIds.empty()) part.material.textureIds.push_back(-1);
        if (hidden) return;
        objects_.triangleCount += std::int64_t(part.mesh->full.size() / 3);

        placePart(part, node, shapeMatrix);
        Matrix4 unused;
        if (const std::string failure = invertInto(part.matrix, unused); !failure.empty()) {
            failSingularPart(shape, meshPath, node, part.matrix, failure);
        }
        part.key = batchKey(part);
        parts_.push_back(std::move(part));
    }

    // The shape's box and vertex heights from its parts' world positions
    // (the vertices themselves are placed once the file is read).
    void measureShape() {
        for (const PartRecord& part : parts_) {
            const Matrix4& m = part.matrix;
            for (std::size_t i = 0; i < part.mesh->fullVertices; ++i) {
                const float* v = part.mesh->vertices[i].position;
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    const float world = v[0] * m[axis] + v[1] * m[4 + axis] + v[2] * m[8 + axis] + m[12 + axis];
                    box_.min[axis] = std::min(box_.min[axis], world);
                    box_.max[axis] = std::max(box_.max[axis], world);
                    if (axis == 1) heights_.push_back(world);
                }
            }
        }
    }

    // The pivot applied before the shape: rows 0-2 of the shape, row 3 the
    // pivot's world position. A billboard keeps only the shape's scale.
    static void placePart(PartRecord& part, const AnimatedTransform& node, const Matrix4& shape) {
        part.matrix = shape;
        for (std::size_t c = 0; c < 4; ++c) {
            part.matrix[12 + c] = part.pivot[0] * shape[c] + part.pivot[1] * shape[4 + c] +
                                  part.pivot[2] * shape[8 + c] + shape[12 + c];
        }
        part.pivotWorld = {part.matrix[12], part.matrix[13], part.matrix[14]};
        part.billboard = (part.material.renderFlags & kBillboardFlag) != 0;
        if (part.billboard) {
            const Matrix4 row3 = part.matrix;
            part.matrix = {node.scale[0], 0, 0, 0, 0, node.scale[1], 0, 0, 0, 0, node.scale[2], 0,
                           row3[12], row3[13], row3[14], row3[15]};
        }
    }

    static std::string batchKey(const PartRecord& part) {
        std::string key;
        for (std::int32_t id : part.material.textureIds) {
            appendSigned(key, id);
            key += ',';
        }
        key += '/';
        appendUnsigned(key, part.material.renderFlags);
        key += '/';
        appendUnsigned(key, part.material.materialWord1);
        key += '/';
        appendUnsigned(key, part.material.materialWord2);
        key += '/';
        appendFloat(key, part.material.materialValue);
        for (float channel : part.material.colour) {
            key += '/';
            appendFloat(key, channel);
        }
        key += '/';
        appendSigned(key, groundCell(part.pivotWorld[0]));
        key += '/';
        appendSigned(key, groundCell(part.pivotWorld[2]));
        return key;
    }

    const Mesh& mesh(const std::string& path) {
        const auto known = meshes_.find(path);
        if (known != meshes_.end()) return known->second;
        Mesh mesh;
        try {
            ByteReader reader(loader_(path), path);
            std::vector<MeshVertex> low;
            const std::vector<MeshVertex> full = readPmesh(reader, true, &low);
            mesh = indexMesh(full, low);
        } catch (const std::exception& error) {
            if (!warning_) throw;
            warning_(error.what());
            mesh = Mesh{};
        }
        return meshes_.emplace(path, std::move(mesh)).first->second;
    }

    std::int32_t addEventSlot(const ShapeInfo& info, const PartRecord& part, const Matrix4& matrix,
                              const Matrix4& inverse) {
        const auto slot = std::int32_t(objects_.animatedShapes.size());
        AnimatedShape shape;
        shape.event = true;
        objects_.animatedShapes.push_back(std::move(shape));
        EventObject event;
        event.objectId = info.objectId;
        event.objectKind = info.objectKind;
        event.partIndex = part.partIndex;
        event.animationSlot = slot;
        event.pivot = part.pivot;
        event.boxMin = info.boxMin;
        event.boxMax = info.boxMax;
        event.shapeMatrix = matrix;
        event.shapeInverse = inverse;
        objects_.eventObjects.push_back(event);
        return slot;
    }

    void merge(const PartRecord& part, std::int32_t slot, const ShapeInfo& info) {
        std::string key = part.key;
        key += '/';
        appendSigned(key, slot);
        const auto [found, added] = batchIndex_.try_emplace(std::move(key), objects_.batches.size());
        if (added) {
            ObjectBatch batch = ObjectBatch::fromPartMaterial(part.material);
            batch.animationSlot = slot;
            objects_.batches.push_back(std::move(batch));
            pending_.emplace_back();
        }
        PendingBatch& batch = pending_[found->second];
        Piece piece;
        piece.matrix = part.matrix;
        piece.pivotWorld = part.pivotWorld;
        piece.billboard = part.billboard ? 1.0f : 0.0f;
        piece.vertexFlag = (part.material.renderFlags & kVertexFlag) != 0 ? 1.0f : 0.0f;
        piece.mesh = part.mesh;
        batch.full.push_back(piece);
        const bool qualifies = slot == -1 && info.objectId == 0 && info.attribute3 == 0 &&
                               (part.material.renderFlags & kNeverLowDetail) == 0 &&
                               part.material.textureIds.size() <= 1 && !part.mesh->low.empty();
        if (!qualifies) {
            batch.low.clear();  // for good: the batch is not new and has none from now on
        } else if (added || !batch.low.empty()) {
            batch.low.push_back(piece);
        }
    }

    [[noreturn]] void failSingularPart(std::int32_t i, const std::string& mesh, const AnimatedTransform& node,
                                       const Matrix4& matrix, const std::string& failure) const {
        std::string values;
        for (float value : matrix) values += qv::core::formatFloat(value) + ",";
        throw std::runtime_error(path_ + ": shape " + std::to_string(i) + " mesh " + mesh + " scale " +
                                 scaleText(node) + ": " + failure + " matrix=" + values);
    }

    WorldObjects& objects_;
    const AssetLoader& loader_;
    const std::string& path_;
    const ResourceWarning& warning_;
    const ShapeVisitor& visitor_;
    const bool eventObjects_;
    const std::shared_ptr<const FormatSettings> settings_;
    const std::string folder_ = kWorldTextureFolder;
    ByteReader reader_;
    WorldTextureIndex index_;
    std::map<std::string, std::int32_t> textureNames_;
    WorldTextureResolver textures_;
    std::map<std::string, Mesh> meshes_;  // by resolved path, loaded or failed
    std::unordered_map<std::string, std::size_t> batchIndex_;
    std::vector<PendingBatch> pending_;  // beside objects_.batches
    // One shape's drawn parts, box and vertex heights.
    std::vector<PartRecord> parts_;
    Box box_;
    std::vector<float> heights_;
};

}  // namespace

void loadOpdObjects(WorldObjects& objects, const AssetLoader& loader, const std::string& path,
                    const ResourceWarning& warning, const ShapeVisitor& shapeVisitor, bool eventObjects) {
    objects = WorldObjects{};
    ObjectFileLoader(objects, loader, path, warning, shapeVisitor, eventObjects).load();
}

}  // namespace m3

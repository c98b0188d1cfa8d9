#include "render/catalogs/world_indicators.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/formats/opd_objects.h"
#include "render/formats/terrain.h"
#include "render/records/matrix.h"

namespace qv::render {
namespace {

constexpr const char* kLayoutPath = "live/world-indicators/layout.txt";
constexpr const char* kModelFolder = "live/world-indicators/models/moraranker_";
constexpr std::string_view kOwnObjectMarker = "# own-opd-v1\n";  // 13 bytes
constexpr std::int32_t kMonumentZone = 21;
constexpr std::size_t kOwnObjectMonuments = 6;
constexpr float kMinScale = 0.5f;
constexpr float kMaxScale = 3.0f;
// Own-object platforms are modelled smaller than the separate models.
constexpr float kOwnObjectScale = 1.65f;
constexpr float kPlacementTolerance = 0.0001f;
constexpr float kPi = 3.14159265358979323846f;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

bool finite(std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// Fields 1 to 8 of a line, checked.
MonumentEntry readCommonFields(std::istringstream& in) {
    MonumentEntry entry;
    in >> entry.zone >> entry.nation >> entry.rank >> entry.x >> entry.z >> entry.yaw >> entry.figureHeight >>
        entry.scale;
    if (!in || (entry.nation != 1 && entry.nation != 2) || entry.rank < 1 || entry.rank > 3 ||
        !finite({entry.x, entry.z, entry.yaw, entry.figureHeight}) || !(entry.scale >= kMinScale) ||
        !(entry.scale <= kMaxScale)) {
        fail("Invalid monument layout");
    }
    return entry;
}

bool closeTo(float a, float b) { return std::fabs(a - b) < kPlacementTolerance; }

// The platform is a shape of the zone's object file: only its place is checked.
MonumentEntry ownObjectEntry(std::istringstream& in, MonumentEntry entry, const WorldObjects& objects) {
    std::int32_t shape = -1;
    float y = 0.0f;
    float unused = 0.0f;
    in >> shape >> y >> unused;
    if (!in || shape < 0 || static_cast<std::size_t>(shape) >= objects.shapeMatrices.size() || !finite({y, unused})) {
        fail("Own rank source placement metadata");
    }
    const Matrix4& matrix = objects.shapeMatrices[static_cast<std::size_t>(shape)];
    if (!closeTo(matrix[12], entry.x) || !closeTo(matrix[13], y) || !closeTo(matrix[14], entry.z)) {
        fail("Own rank layout does not match loaded OPD");
    }
    entry.shape = shape;
    entry.scale *= kOwnObjectScale;
    entry.figureHeight -= y;
    entry.position = {entry.x, y, entry.z};
    return entry;
}

std::string modelPath(const MonumentEntry& entry) {
    return std::string(kModelFolder) + (entry.nation == 1 ? "ka" : "el") + "_a" + std::to_string(entry.rank) + ".opd";
}

void appendModel(WorldObjects& objects, const m3::AssetLoader& loader, const MonumentEntry& entry) {
    WorldObjects model;
    m3::loadOpdObjects(model, loader, modelPath(entry), {}, {}, false);
    if (!model.animatedShapes.empty() || model.animatedShapeCount != 0) {
        fail("Unexpected animated monument transform");
    }
    appendPlacedObjects(objects, model, entry.yaw, entry.position);
}

struct Placement {
    Matrix4 rotation;
    std::array<float, 3> at;

    std::array<float, 3> turn(const float* p) const {
        return {rotation[0] * p[0] + rotation[4] * p[1] + rotation[8] * p[2],
                rotation[1] * p[0] + rotation[5] * p[1] + rotation[9] * p[2],
                rotation[2] * p[0] + rotation[6] * p[1] + rotation[10] * p[2]};
    }
    std::array<float, 3> place(const float* p) const {
        std::array<float, 3> out = turn(p);
        for (int i = 0; i < 3; ++i) out[i] += at[i];
        return out;
    }
};

void copyTo(float* out, const std::array<float, 3>& v) { std::memcpy(out, v.data(), sizeof(float) * 3); }

void placeVertices(std::vector<ObjectVertex>& vertices, const Placement& placement) {
    for (ObjectVertex& vertex : vertices) {
        copyTo(vertex.position, placement.place(vertex.position));
        copyTo(vertex.pivot, placement.place(vertex.pivot));
        copyTo(vertex.normal, placement.turn(vertex.normal));
    }
}

}  // namespace

void appendPlacedObjects(WorldObjects& objects, const WorldObjects& model, float yawDegrees,
                         const std::array<float, 3>& at) {
    const float half = yawDegrees * kPi / 360.0f;
    const Placement placement{normalizeQuaternion({0.0f, std::sin(half), 0.0f, std::cos(half)}), at};

    for (const ::m3::V3& corner : model.collisionVertices) {
        const float p[3] = {corner.x, corner.y, corner.z};
        const std::array<float, 3> q = placement.place(p);
        objects.collisionVertices.push_back({q[0], q[1], q[2]});
    }
    const auto textureBase = static_cast<std::int32_t>(objects.textures.size());
    objects.textures.insert(objects.textures.end(), model.textures.begin(), model.textures.end());
    for (ObjectBatch batch : model.batches) {
        // A part without a texture keeps its -1 rather than pointing at one
        // of the zone's textures.
        for (std::int32_t& id : batch.textureIds) {
            if (id >= 0) id += textureBase;
        }
        placeVertices(batch.vertices, placement);
        placeVertices(batch.lowDetailVertices, placement);
        batch.centre = placement.place(batch.centre.data());
        objects.batches.push_back(std::move(batch));
    }
    objects.shapeCount += model.shapeCount;
    objects.partCount += model.partCount;
    objects.meshCount += model.meshCount;
    objects.triangleCount += model.triangleCount;
}

void loadWorldIndicators(WorldIndicators& indicators, const m3::AssetLoader& loader, WorldObjects& objects,
                         const TerrainData& terrain, std::int32_t zone) {
    indicators.entries.clear();
    indicators.figureModels.reset();
    indicators.figures.clear();
    indicators.active = zone == kMonumentZone;
    if (!indicators.active) return;

    const std::vector<std::uint8_t> bytes = loader(kLayoutPath);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool ownObjects = text.substr(0, kOwnObjectMarker.size()) == kOwnObjectMarker;
    const float edge = static_cast<float>(terrain.size - 1) * 4.0f;

    std::set<std::pair<std::int32_t, std::int32_t>> slots;
    std::istringstream in(std::string{text});
    in.imbue(std::locale::classic());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        MonumentEntry entry = readCommonFields(fields);
        if (entry.zone != kMonumentZone) continue;
        if (!(entry.x >= 0.0f && entry.x <= edge && entry.z >= 0.0f && entry.z <= edge)) {
            fail("Monument outside map");
        }
        if (!slots.insert({entry.nation, entry.rank}).second) fail("Duplicate monument slot");
        if (ownObjects) {
            indicators.entries.push_back(ownObjectEntry(fields, entry, objects));
            continue;
        }
        entry.position = {entry.x, ::m3::heightAt(terrain, entry.x, entry.z), entry.z};
        indicators.entries.push_back(entry);
        appendModel(objects, loader, entry);
    }
    if (ownObjects && indicators.entries.size() != kOwnObjectMonuments) {
        fail("Incomplete own rank platform layout");
    }
}

}  // namespace qv::render

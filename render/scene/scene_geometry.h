#pragma once

// The CPU side of a zone's scene upload, built on the loading thread: the
// terrain triangles regrouped into 32-unit cells with their bounds, and the
// vertex range and bounds of every object batch in the object vertex stream
// (the batches' full-detail vertices concatenated in batch order, uploaded
// straight from the batches). Callers build the terrain first, then append
// the objects, on a fresh record; an objects-only record has no cells.

#include <functional>

namespace qv::render {

struct SceneUploadGeometry;
struct TerrainData;
struct WorldObjects;

class SceneGeometry {
public:
    // `cancel` is called between pieces of work and may throw to abort the
    // build (nothing is rolled back); an empty one throws
    // std::bad_function_call.
    static void build(SceneUploadGeometry& geometry, const TerrainData& terrain, const std::function<void()>& cancel);
    // "Scene vertex count overflow" past 2,147,483,647 object vertices.
    static void appendVertices(SceneUploadGeometry& geometry, const WorldObjects& objects,
                               const std::function<void()>& cancel);
};

}  // namespace qv::render

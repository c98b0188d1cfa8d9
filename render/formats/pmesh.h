#pragma once

// Progressive meshes (".m3pmesh"): the coarsest stage, the full-size index
// list and the detail steps that add vertices and indices and redirect index
// positions to the newest vertex. Meshes are always expanded to full detail
// and handed out as triangle lists, three vertices per triangle.
//
// Failures are std::runtime_error: the reader's texts for counts, floats and
// truncation; "Invalid PMesh dimensions ", "PMesh change range ", "PMesh did
// not reach full LOD " and "PMesh index out of range " followed by the file
// name; "PMesh split overflow".

#include <vector>

#include "render/formats/byte_reader.h"
#include "render/records/character.h"

namespace m3 {

// The full-detail triangle list. With `requireEnd` the mesh must end the
// data. With `lowDetail`, that list is cleared and receives the most detailed
// stage within max(24, 2 x (indices / 3)) indices, for meshes of at least 96
// indices whose stage qualifies; otherwise it stays empty.
std::vector<MeshVertex> readPmesh(ByteReader& reader, bool requireEnd, std::vector<MeshVertex>* lowDetail);

// readPmesh without a low-detail list.
std::vector<MeshVertex> loadPmesh(ByteReader& reader, bool requireEnd);

}  // namespace m3

#pragma once

// Skins and skeleton evaluation. A part's mesh is stored as a skin:
// vertices with positions, normals and up to 256 joint influences, and
// triangles given twice (into the vertices and into a texture coordinate
// list). A character is posed at a frame position by evaluating its joints'
// key tracks, and its parts are skinned on the CPU into flat triangle lists.
//
// Matrices are column-major 4x4 floats acting on column vectors (A x B
// applies B first). Failures are std::runtime_error: "inconsistent skin
// counts", "vertex index out of range", "UV index out of range", "skin has
// no UVs", "skin joint out of range", "invalid skin weight", "skin weights
// do not sum to one", "nonfinite skin output", "singular joint matrix", and
// the reader's texts under the skin file's name.

#include <cstdint>

#include "render/formats/byte_reader.h"
#include "render/records/character.h"

namespace m3 {

inline constexpr std::int32_t kMaxSkinTriangles = 30000;
inline constexpr std::int32_t kMaxSkinVertices = 30000;
inline constexpr std::int32_t kMaxSkinUvs = 65535;
inline constexpr std::int32_t kMaxInfluences = 256;
inline constexpr std::int32_t kMaxInfluenceJoint = 255;

// Reads one skin into `part` (reset first). `jointCount` bounds the joint
// indices. The normals are read when either flag is set and are (0, 1, 0)
// otherwise; a normal that is not finite is rebuilt from the triangles
// around its vertex.
void readSkin(Part& part, ByteReader& reader, std::int32_t jointCount, bool uvsRequired, bool normalsRead);

// Posing and skinning write the pose fields of the character they are given
// (worldMatrices, skinMatrices, each part's skinned lists) and nothing else.
class Skeleton {
public:
    Skeleton() = delete;

    // Every joint's world matrix at frame position `time` (parents before
    // children) and its skin matrix, world x inverse bind.
    static void evaluateClips(Character& character, float time);
    // Skins every part with the current skin matrices into `output`.
    static void skin(Character& character);
    // evaluateClips, then skin.
    static void animate(Character& character, float time);
    // Blends the joints of range B (jointRanges[1] to [3]) towards their
    // pose at `time` by `blend` (0: the current pose, 1: the new one), and
    // reskins when asked. Does nothing unless 0 < first <= last < joints.
    static void blendRange(Character& character, float time, float blend, bool reskin);
};

}  // namespace m3

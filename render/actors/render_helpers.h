#pragma once

// Small routines the frame loop, the scene passes and the previews call while
// drawing: a ground decal mesh, a region of a label atlas, a packed colour, a
// screen-space quad, a clip check, the portrait fit test, a part flattened
// into the batched body layout and a percentile of frame times. The GL ones
// run on the frame thread with the engine's context current.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/actors/decal_clip.h"
#include "render/records/character.h"

namespace qv::render {

class Engine;

// Draws the decal's triangles with the engine's basic lit program: mvp =
// the frame's view-projection x model, the tint (its colour scaled by the
// frame's light scale when lit), the sun, the texture on unit 0. An empty
// list draws and binds nothing.
void drawDecalMesh(Engine& engine, const std::vector<m3::DecalVertex>& vertices, std::uint32_t texture,
                   const Matrix4& model, const std::array<float, 4>& tint, bool lit);

struct AtlasRegion {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// An atlas page's CPU texels (RGBA, one 32-bit value each, rows of
// `rowLength` texels) and where they sit in the page's texture.
struct AtlasPageView {
    const std::vector<std::uint32_t>* texels = nullptr;
    std::int32_t rowLength = 0;
    std::uint32_t texture = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

// Uploads the region into the page's texture (unit 0) at its place plus the
// page origin: the atlas texels with `fill`, transparent black without. Texels
// of the region that lie outside the CPU texels go up as transparent black.
void refreshAtlasRegion(const AtlasPageView& page, const AtlasRegion& region, bool fill);

// Red, green and blue clamped to [0, 1] (not a number counts as 0), scaled to
// 255 and rounded half away from zero: red << 16 | green << 8 | blue.
std::uint32_t packColour(float red, float green, float blue);

// A quad in overlay units (1024 wide, overlayHeight tall) with texture
// coordinates (u, v) to (u + du, v + dv), drawn with the engine's overlay
// texture, identity matrices and the tint.
void drawScreenQuad(Engine& engine, float x, float y, float width, float height, float u, float v, float du, float dv,
                    const std::array<float, 4>& tint);

// True when the clip exists and can play (a key rate above 0 and an end
// after its start).
bool clipUsable(const m3::Character& character, std::int32_t clip);

// Whether the model fits a portrait at zoom `zoom`: scaled by the zoom and
// moved so that its focus point lands at (0, 1.05, 0), each corner of its
// box must project in front of the camera (w > 0.1) within 0.88 w of the
// centre on both axes.
std::optional<bool> portraitFits(const Matrix4& viewProjection, const std::array<float, 3>& boxMin,
                                 const std::array<float, 3>& boxMax, const std::array<float, 3>& focus, float zoom);

// One vertex of the batched body (100 bytes): up to eight joint influences,
// unused slots 0, and the part tag.
struct BodyBatchVertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
    float joints[8] = {};
    float weights[8] = {};
    float tag = 0.0f;
};
static_assert(sizeof(BodyBatchVertex) == 100);

inline constexpr std::size_t kBatchInfluences = 8;

// Appends the part's triangles: each distinct (vertex, uv) pair of its index
// lists becomes one vertex, in order of first use, and every corner appends
// that vertex's number to `indices`. The tag is partNumber modulo 7. A skin
// vertex may carry more influences than the batch holds: then the eight
// largest weights are kept, in their order, scaled to sum to one. Throws
// std::out_of_range for an index past its list.
void flattenPartForBatch(const m3::Part& part, std::vector<BodyBatchVertex>& vertices,
                         std::vector<std::uint32_t>& indices, std::int32_t partNumber);

// The element at (count - 1) x q (truncated, at most count - 1) of a sorted
// list; 0 for an empty list.
double percentile(const std::vector<double>& sorted, double q);

}  // namespace qv::render

#pragma once

// Capes: a cape code and a red, green and blue tint with the character's
// race give a cape from the catalogs under "live/": the cape plug of the
// race (its bone, placement and mesh), the mesh as a triangle list, and the
// colour texture tinted with the pattern texture laid over it. Every file a
// cape uses must be listed in "live/capes.txt" exactly; an unlisted one is
// an error, not a fallback.
//
// Failures are std::runtime_error: "Own cape type missing: " + code, "Own
// exact cape race/model missing: ", "Own exact cape color missing: " and
// "Own exact cape pattern missing: " + file name, "Cape triangle count",
// "Cape index", "Cape preview tint source missing", the texture texts, and
// the reader's texts under "cape plug" or the mesh's normalised path. A
// failed cape is left partly filled with `ready` false.

#include <cstdint>

#include "render/formats/asset_loader.h"
#include "render/records/player_records.h"

namespace m3 {

using CapeRecord = qv::render::PreparedCape::Result;

inline constexpr std::int32_t kNoCape = 65535;
inline constexpr std::int32_t kMaxCapeVertices = 2000;
inline constexpr std::int32_t kMaxCapeIndices = 8000;

// Builds the cape into `cape` (reset first). A negative code or 65535 means
// no cape: the record stays fresh. With `keepLayers` the untinted colour and
// the pattern are kept for re-tinting (composeCapePreview).
void buildCape(CapeRecord& cape, const AssetLoader& loader, std::int32_t code, std::int32_t red, std::int32_t green,
               std::int32_t blue, std::int32_t race, bool keepLayers);

// For every texel of `image`, the nearest texel of `overlay` (scaled to the
// image) laid over it by the overlay's alpha a: each colour channel becomes
// (overlay x a + image x (255 - a)) / 255; the image's alpha stays.
void blendOver(qv::render::TextureImage& image, const qv::render::TextureImage& overlay);

}  // namespace m3

namespace qv::render {

// The cape's texture from its kept layers: the base colour tinted, the
// pattern (when it has pixels) and then the emblem (when it has pixels) laid
// over it. Throws "Cape preview tint source missing" without a base colour.
void composeCapePreview(PreparedCape::Result& cape, std::int32_t red, std::int32_t green, std::int32_t blue);

// Hands a clan emblem picture to the cape for its texture.
void attachCapeEmblem(PreparedCape::Result& cape, std::int32_t width, std::int32_t height,
                      const std::vector<std::uint8_t>& pixels);

}  // namespace qv::render

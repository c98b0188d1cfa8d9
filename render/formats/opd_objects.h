#pragma once

// Object files (".opd"): after the header and collision triangles, a table of
// shapes, each a transform (possibly animated), parts naming progressive
// meshes with a material and textures, and five attributes. The loader
// places every part's mesh in the world and merges parts into draw batches
// by material, 64-unit ground cell and animation slot.
//
// Failures are std::runtime_error: the header's texts, "Invalid OPD shape
// count at <offset>", "Unsupported OPD shape type", "invalid animation key",
// "Invalid OPD final metadata count", the singular matrix texts (the file,
// ": animated shape " or ": shape " with the scale and the inner text), the
// path rule's text for a refused mesh or texture name, and the reader's own
// texts under the file's path.

#include <cstdint>
#include <functional>
#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/world_objects.h"

namespace m3 {

using qv::render::ShapeInfo;
using qv::render::WorldObjects;

// Called once per shape after its parts, with the shape's index, its
// ShapeInfo (attributes and box set; the visitor may change it) and its
// transform.
using ShapeVisitor = std::function<void(std::int32_t shape, ShapeInfo& info, const AnimatedTransform& node)>;

// Resets `objects` and fills it from the object file at `path` (the asset
// path rule applies; `path` as given names the reader). With `warning` set, a
// mesh or texture that cannot be loaded is reported to it and left out; with
// it empty, that failure propagates. `eventObjects` makes records and slots
// for the parts of event shapes. On failure `objects` is partly filled and
// must be discarded.
void loadOpdObjects(WorldObjects& objects, const AssetLoader& loader, const std::string& path,
                    const ResourceWarning& warning, const ShapeVisitor& shapeVisitor, bool eventObjects);

}  // namespace m3

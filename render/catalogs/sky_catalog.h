#pragma once

// The sky catalog: the schedule "live/sky/sky.txt" and the seven texture
// files "live/sky/own-" + name + ".bin", read and checked on a loading
// thread (no GL). uploadSky (render/records/sky.h) takes it to the GPU.

#include <string>

#include "render/formats/asset_loader.h"
#include "render/records/sky.h"

namespace qv::render {

// The schedule text read line by line: "zone Z S", "sky S N" (the current
// sky for the following lines) and "c K T A B V" (a day change of the
// current sky; kinds 0 to 12; A and B hexadecimal). Other lines, lines whose
// fields do not all read and day changes before any sky are ignored; the
// parse never fails.
SkySchedule parseSkyCatalog(const std::string& text);

// Reads and checks everything, then replaces the record; on any failure the
// record stays as it was. Throws std::runtime_error: "Own full-color sky
// contract required", "Own sky schedule empty", "Own zone sky missing", "Own
// sky day changes missing", "Own sky day change bounds", "Own sky texture
// header", "Own sky RGBA bounds", or the loader's error.
void loadSkyCatalog(SkyCatalog& catalog, const m3::AssetLoader& loader);

}  // namespace qv::render

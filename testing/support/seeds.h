#pragma once

#include <string_view>

namespace qv::testing {

// Tests hand the inputs they build to the fuzz targets through this: when
// QV_SEED_DIR is set, the bytes land in QV_SEED_DIR/<fuzzer>/<name> and
// scripts/test.sh starts that fuzzer from them. Without it nothing happens.
void writeSeed(std::string_view fuzzer, std::string_view name, std::string_view bytes);

}  // namespace qv::testing

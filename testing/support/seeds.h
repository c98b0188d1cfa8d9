#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qv::testing {

// Tests hand the inputs they build to the fuzz targets through this: when
// QV_SEED_DIR is set, the bytes land in QV_SEED_DIR/<fuzzer>/<name> and
// scripts/test.sh starts that fuzzer from them. Without it nothing happens.
void writeSeed(std::string_view fuzzer, std::string_view name, std::string_view bytes);

// Fuzz inputs that carry several files: a mode byte, then each file as a
// little-endian 32-bit length and its bytes.
std::string sectionedSeed(std::uint8_t mode, std::initializer_list<std::string_view> files);
// The files of such an input after its mode byte; a length that runs past
// the end takes what is left, so any input splits.
std::vector<std::string_view> seedSections(std::string_view afterMode);

}  // namespace qv::testing

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/source/layered_assets.h"
#include "testing/support/temp_dir.h"
#include "testing/vorbis/vorbis_files.h"

namespace pcshell {

// Sound files in a temp data folder, read through the directory asset source
// as the game reads its loose files.
class SoundFolder {
public:
    SoundFolder() : assets_({dir_.path().string()}) {}

    qv::core::AssetSource* assets() { return &assets_; }

    // Writes live/audio/<name> from the signal and returns the frames our
    // decoder makes of it.
    std::vector<std::int16_t> add(const std::string& name, const qv::testing::VorbisSignal& signal);
    std::vector<std::int16_t> addFile(const std::string& name, const std::string& bytes);

private:
    qv::testing::TempDir dir_;
    LayeredAssets assets_;
};

// A mono tone with a little noise: the shape most tests play.
qv::testing::VorbisSignal monoSound(int sampleRate, std::int64_t frames, std::uint32_t seed = 1);

// Everything the decoder delivers for the bytes (empty when they do not open).
std::vector<std::int16_t> decodeBytes(const std::string& bytes);

// Where `part` starts inside `whole`, or -1.
std::int64_t findRun(const std::vector<std::int16_t>& whole, const std::vector<std::int16_t>& part, std::size_t from = 0);

}  // namespace pcshell

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Real Ogg Vorbis files for tests and benchmarks: packets from libvorbisenc,
// laid out on pages by our own test writer (so a test chooses where pages
// end), and libvorbisfile's PCM of a file as the reference.
namespace qv::testing {

struct VorbisSignal {
    int channels = 2;
    int sampleRate = 44100;
    std::int64_t frames = 44100;
    float quality = 0.4f;      // libvorbisenc's VBR quality, -0.1 .. 1.0
    float toneHz = 440.0f;     // a sine per channel (the right one a fifth higher)
    float toneLevel = 0.3f;
    float noiseLevel = 0.05f;  // white noise mixed in
    int clicksPerSecond = 0;   // short bursts that make the encoder pick short blocks
    std::uint32_t seed = 1;
};

struct VorbisPacket {
    std::string bytes;
    std::int64_t granule = -1;
    int blockSize = 0;  // 0 for the headers
    bool endOfStream = false;
};

struct EncodedVorbis {
    int channels = 0;
    int sampleRate = 0;
    std::vector<VorbisPacket> headers;  // identification, comment, setup
    std::vector<VorbisPacket> audio;
};

EncodedVorbis encodeVorbis(const VorbisSignal& signal);

// Lays packets on pages: the identification header alone, the other two
// headers on the next page, then audio pages of about `pageBytes` body bytes,
// or ended after the audio packets for which `endPageAfter` answers true.
// The last page carries the end-of-stream flag.
struct VorbisPaging {
    std::size_t pageBytes = 4096;
    std::function<bool(std::size_t audioIndex)> endPageAfter;
    std::uint32_t serial = 0x51560001;
    std::int64_t headerGranule = 0;
};
std::string pageVorbis(const EncodedVorbis& encoded, const VorbisPaging& paging = {});

// encodeVorbis then pageVorbis with the defaults.
std::string makeVorbisFile(const VorbisSignal& signal);

struct ReferencePcm {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::int64_t frames() const { return channels == 0 ? 0 : static_cast<std::int64_t>(samples.size()) / channels; }
};

// libvorbisfile's ov_read of the first logical stream; throws
// std::runtime_error when it cannot open the file.
ReferencePcm decodeWithVorbisfile(const std::string& file);

}  // namespace qv::testing

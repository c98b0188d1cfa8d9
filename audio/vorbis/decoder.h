#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/vorbis/bit_reader.h"
#include "audio/vorbis/codebook.h"
#include "audio/vorbis/imdct.h"

namespace pcshell {

struct VorbisFloor1 {
    std::vector<std::int32_t> partitionClass;
    std::array<std::int32_t, 16> classDimensions{};
    std::array<std::int32_t, 16> classSubclasses{};
    std::array<std::int32_t, 16> classMasterbook{};
    std::array<std::array<std::int32_t, 8>, 16> subclassBooks{};
    std::int32_t multiplier = 1;
    std::int32_t valueCount = 0;
    std::vector<std::int32_t> xList;
    std::vector<std::int32_t> sortedOrder;
    std::vector<std::int32_t> lowNeighbor;
    std::vector<std::int32_t> highNeighbor;
};

struct VorbisResidue {
    std::int32_t type = 0;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::int32_t partitionSize = 1;
    std::int32_t classifications = 1;
    std::int32_t classbook = 0;
    std::vector<std::array<std::int32_t, 8>> books;  // per classification and pass; -1 none
};

struct VorbisMapping {
    std::int32_t submaps = 1;
    std::vector<std::pair<std::int32_t, std::int32_t>> coupling;  // magnitude, angle
    std::vector<std::int32_t> mux;
    std::vector<std::int32_t> submapFloor;
    std::vector<std::int32_t> submapResidue;
};

struct VorbisMode {
    std::uint8_t blockFlag = 0;
    std::int32_t mapping = 0;
};

// The setup tables of one stream and the buffers that audio packets decode
// into. Filled by the header parsers; `decodePacket` then works inside the
// buffers without growing them (the scratch vectors keep their capacity).
struct VorbisDecoder {
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t blockSizeShort = 0;
    std::int32_t blockSizeLong = 0;
    std::int32_t modeBits = 0;

    std::vector<VorbisCodebook> codebooks;
    std::vector<VorbisFloor1> floors;
    std::vector<VorbisResidue> residues;
    std::vector<VorbisMapping> mappings;
    std::vector<VorbisMode> modes;
    std::unique_ptr<VorbisImdct> imdctShort;
    std::unique_ptr<VorbisImdct> imdctLong;

    std::vector<std::vector<float>> blockOut;
    std::vector<std::vector<float>> overlap;
    std::vector<std::vector<float>> floorCurve;
    std::vector<std::vector<float>> spectrum;
    std::vector<float> windowShort;
    std::vector<float> windowLong;
    std::vector<float> residueScratch;
    std::vector<std::int32_t> classScratch;
    std::vector<std::int16_t> packetPcm;

    // Right slope length of the previous block; 0 after a rewind.
    std::int32_t previousOverlap = 0;
    // Size of the previous decoded block, 0 after a rewind: with the current
    // size it gives the frames a packet completes in granule terms.
    std::int32_t previousBlockSize = 0;
    // Frames the last decoded packet completed: previous/4 + current/4, 0 for
    // the first packet after a rewind.
    std::int32_t completedFrames = 0;

    // Back to the state right after the setup header: nothing to overlap.
    void resetOverlap() {
        previousOverlap = 0;
        previousBlockSize = 0;
        completedFrames = 0;
    }
};

// Header framing: bytes 1..6 "vorbis", then packet type `expectedType`.
bool checkVorbisHeader(const std::vector<std::uint8_t>& packet, std::uint8_t expectedType, std::string& error);

// Both take a reader placed after the 7 framing bytes; false with `error` set.
bool parseIdentification(VorbisDecoder& decoder, VorbisBitReader& bits, std::string& error);
bool parseSetup(VorbisDecoder& decoder, VorbisBitReader& bits, std::string& error);

// One audio packet into `decoder.packetPcm` (interleaved, Vorbis channel
// order): -1 when the packet is not decoded and nothing changed, 0 when the
// block only primed the overlap, else the frames written.
std::int32_t decodePacket(VorbisDecoder& decoder, const std::uint8_t* data, std::size_t size);

// The floor-1 inverse-dB table entry, index clamped to 0..255.
float vorbisInverseDb(std::int32_t index);

// One output sample: scaled by 32768, rounded to nearest (ties to even, the
// default rounding mode) and clamped to the 16-bit range.
inline std::int16_t vorbisSampleToPcm16(float sample) {
    const long value = std::lrint(sample * 32768.0f);
    return static_cast<std::int16_t>(value < -32768 ? -32768 : (value > 32767 ? 32767 : value));
}

}  // namespace pcshell

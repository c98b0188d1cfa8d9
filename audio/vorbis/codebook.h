#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/vorbis/bit_reader.h"

namespace pcshell {

// What all codebooks of one stream may still take. A setup header may declare
// 256 codebooks; without a shared budget each could ask for a 64 MiB VQ table.
// Encoder output stays far below both limits.
struct VorbisCodebookBudget {
    std::int64_t entries = std::int64_t{1} << 20;
    std::int64_t values = std::int64_t{1} << 24;
};

// One entropy codebook of a Vorbis setup header: codeword lengths, a 10-bit
// direct lookup for the short codes that carry most data, a binary tree for
// the longer ones, and the VQ values unpacked to floats for every entry.
class VorbisCodebook {
public:
    static constexpr int kFastBits = 10;
    static constexpr std::int32_t kMaxEntries = 1 << 20;
    static constexpr std::int64_t kMaxValues = std::int64_t{1} << 24;

    // Reads one codebook at the reader's position; false with `error` set.
    bool parse(VorbisBitReader& bits, VorbisCodebookBudget& budget, std::string& error);

    // Builds the decoding tables from `lengths`; false with `error` set.
    bool buildHuffman(std::string& error);

    // The next entry number, or -1 when no entry can be decoded (no used
    // entries, a code outside the tree, or the end of the packet).
    std::int32_t decodeEntry(VorbisBitReader& bits) const {
        if (usedEntries <= 0) return -1;
        const std::uint32_t next = bits.peek(kFastBits);
        const int length = fastLength[next];
        if (length != 0 && static_cast<std::uint64_t>(length) <= bits.bitsLeft()) {
            bits.skip(length);
            return fastEntry[next];
        }
        return decodeSlow(bits);
    }

    // The VQ vector of an entry (`dimensions` values).
    const float* vector(std::int32_t entry) const {
        return values.data() + static_cast<std::size_t>(entry) * static_cast<std::size_t>(dimensions);
    }

    std::int32_t dimensions = 0;
    std::int32_t entries = 0;
    std::int32_t usedEntries = 0;
    std::vector<std::uint8_t> lengths;
    std::array<std::int32_t, 1 << kFastBits> fastEntry{};
    std::array<std::uint8_t, 1 << kFastBits> fastLength{};
    // Children for bit 0 and bit 1: 0 no branch, > 0 an inner node, < 0 the
    // complement of an entry number. Node 0 is the root.
    std::vector<std::pair<std::int32_t, std::int32_t>> nodes;
    std::uint32_t lookupType = 0;
    std::vector<float> values;

private:
    std::int32_t decodeSlow(VorbisBitReader& bits) const;
    bool readLookup(VorbisBitReader& bits, VorbisCodebookBudget& budget, std::string& error);
};

// The largest r with r^dimensions <= entries: the value count of lookup type 1.
std::int64_t vorbisLookup1Values(std::int64_t entries, std::int64_t dimensions);

}  // namespace pcshell

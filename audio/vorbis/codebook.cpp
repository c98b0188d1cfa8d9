#include "audio/vorbis/codebook.h"

#include <cmath>

namespace pcshell {
namespace {

constexpr std::uint32_t kSyncPattern = 0x564342;  // "BCV"
constexpr int kMaxCodeLength = 32;

// The Vorbis 32-bit float: 21-bit mantissa, 10-bit exponent biased by 788, sign.
float unpackFloat(std::uint32_t x) {
    const double mantissa = static_cast<double>(x & 0x1FFFFF);
    const int exponent = static_cast<int>((x >> 21) & 0x3FF);
    const double value = std::ldexp(mantissa, exponent - 788);
    return static_cast<float>((x & 0x80000000u) != 0 ? -value : value);
}

std::uint32_t reverseBits(std::uint32_t x) {
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
    return (x >> 16) | (x << 16);
}

}  // namespace

std::int64_t vorbisLookup1Values(std::int64_t entries, std::int64_t dimensions) {
    if (entries <= 0 || dimensions <= 0) return 0;
    auto power = [dimensions](std::int64_t base) {
        double result = 1.0;
        for (std::int64_t i = 0; i < dimensions && result <= 1e300; ++i) result *= static_cast<double>(base);
        return result;
    };
    auto candidate = static_cast<std::int64_t>(
        std::floor(std::exp(std::log(static_cast<double>(entries)) / static_cast<double>(dimensions))));
    while (candidate > 0 && power(candidate) > static_cast<double>(entries)) --candidate;
    while (power(candidate + 1) <= static_cast<double>(entries)) ++candidate;
    return candidate;
}

bool VorbisCodebook::parse(VorbisBitReader& bits, VorbisCodebookBudget& budget, std::string& error) {
    if (bits.read(24) != kSyncPattern || bits.overrun()) {
        error = "kod kitabı eşitleme";
        return false;
    }
    dimensions = static_cast<std::int32_t>(bits.read(16));
    entries = static_cast<std::int32_t>(bits.read(24));
    if (dimensions < 1 || entries < 1 || entries > kMaxEntries || entries > budget.entries) {
        error = "kod kitabı boyutu";
        return false;
    }
    budget.entries -= entries;
    lengths.assign(static_cast<std::size_t>(entries), 0);

    if (bits.readBit() != 0) {
        // Ordered: runs of entries with lengths counting up from a start length.
        std::int64_t length = static_cast<std::int64_t>(bits.read(5)) + 1;
        std::int32_t entry = 0;
        while (entry < entries) {
            const auto count = static_cast<std::int32_t>(bits.read(vorbisIlog(static_cast<std::uint32_t>(entries - entry))));
            if (std::int64_t{entry} + count > entries || length > kMaxCodeLength) {
                error = "sıralı kod kitabı taşması";
                return false;
            }
            for (std::int32_t i = 0; i < count; ++i) lengths[static_cast<std::size_t>(entry + i)] = static_cast<std::uint8_t>(length);
            ++length;
            if (bits.overrun()) {
                error = "kod kitabı kesik";
                return false;
            }
            entry += count;
        }
    } else {
        const bool sparse = bits.readBit() != 0;
        for (std::uint8_t& length : lengths) {
            if (!sparse || bits.readBit() != 0) length = static_cast<std::uint8_t>(bits.read(5) + 1);
            if (bits.overrun()) break;  // reported below; nothing more can be read
        }
    }
    usedEntries = 0;
    for (const std::uint8_t length : lengths) usedEntries += length != 0 ? 1 : 0;

    if (!readLookup(bits, budget, error)) return false;
    if (bits.overrun()) {
        error = "kod kitabı kesik";
        return false;
    }
    return buildHuffman(error);
}

bool VorbisCodebook::readLookup(VorbisBitReader& bits, VorbisCodebookBudget& budget, std::string& error) {
    lookupType = bits.read(4);
    values.clear();
    if (lookupType == 0) return true;
    if (lookupType > 2) {
        error = "VQ arama tipi";
        return false;
    }
    const float minimum = unpackFloat(bits.read(32));
    const float delta = unpackFloat(bits.read(32));
    const int valueBits = static_cast<int>(bits.read(4)) + 1;
    const bool sequence = bits.readBit() != 0;
    if (bits.overrun()) {
        error = "kod kitabı kesik";
        return false;
    }

    const std::int64_t tableSize = std::int64_t{entries} * dimensions;
    const std::int64_t valueCount = lookupType == 1 ? vorbisLookup1Values(entries, dimensions) : tableSize;
    if (valueCount < 1 || valueCount > kMaxValues || tableSize > kMaxValues || tableSize > budget.values) {
        error = "VQ tablosu çok büyük";
        return false;
    }
    // The multiplicands must be in the packet before anything is reserved for them.
    if (static_cast<std::uint64_t>(valueCount) * static_cast<std::uint64_t>(valueBits) > bits.bitsLeft()) {
        bits.setOverrun();
        error = "VQ tablosu kesik";
        return false;
    }
    budget.values -= tableSize;

    std::vector<std::uint32_t> multiplicands(static_cast<std::size_t>(valueCount));
    for (std::uint32_t& m : multiplicands) m = bits.read(valueBits);

    values.resize(static_cast<std::size_t>(tableSize));
    const auto count = static_cast<std::uint64_t>(valueCount);
    for (std::int64_t e = 0; e < entries; ++e) {
        float last = 0.0f;
        std::uint64_t divisor = 1;
        for (std::int64_t d = 0; d < dimensions; ++d) {
            const std::uint64_t index = lookupType == 1
                ? (static_cast<std::uint64_t>(e) / divisor) % count
                : static_cast<std::uint64_t>(e * dimensions + d);
            const float value = static_cast<float>(multiplicands[index]) * delta + minimum + last;
            values[static_cast<std::size_t>(e * dimensions + d)] = value;
            if (sequence) last = value;
            // Past the top the quotient is 0 either way; stop before it overflows.
            if (lookupType == 1 && divisor <= static_cast<std::uint64_t>(entries)) divisor *= count;
        }
    }
    return true;
}

bool VorbisCodebook::buildHuffman(std::string& error) {
    fastEntry.fill(-1);
    fastLength.fill(0);
    nodes.assign(1, {0, 0});

    std::array<std::uint32_t, kMaxCodeLength + 1> marker{};
    bool first = true;
    for (std::int32_t e = 0; e < static_cast<std::int32_t>(lengths.size()); ++e) {
        const int length = lengths[static_cast<std::size_t>(e)];
        if (length == 0) continue;
        if (length > kMaxCodeLength) {
            error = "kod uzunluğu > 32";
            return false;
        }
        std::uint32_t code = 0;
        if (first) {
            first = false;
            for (int i = 1; i <= length; ++i) marker[static_cast<std::size_t>(i)] = std::uint32_t{1} << (32 - i);
        } else {
            int i = length;
            while (i > 0 && marker[static_cast<std::size_t>(i)] == 0) --i;
            if (i == 0) {
                error = "Huffman ağacı aşırı dolu";
                return false;
            }
            code = marker[static_cast<std::size_t>(i)];
            marker[static_cast<std::size_t>(i)] = 0;
            for (int j = length; j > i; --j) marker[static_cast<std::size_t>(j)] = code + (std::uint32_t{1} << (32 - j));
        }

        std::size_t node = 0;
        for (int bit = 0; bit < length; ++bit) {
            const bool one = ((code >> (31 - bit)) & 1u) != 0;
            std::int32_t next = one ? nodes[node].second : nodes[node].first;
            if (bit == length - 1) {
                if (next != 0) {
                    error = "Huffman çakışması";
                    return false;
                }
                (one ? nodes[node].second : nodes[node].first) = ~e;
                break;
            }
            if (next < 0) {
                error = "Huffman çakışması";
                return false;
            }
            if (next == 0) {
                next = static_cast<std::int32_t>(nodes.size());
                (one ? nodes[node].second : nodes[node].first) = next;
                nodes.emplace_back(0, 0);
            }
            node = static_cast<std::size_t>(next);
        }

        if (length <= kFastBits) {
            const std::uint32_t reversed = reverseBits(code);
            for (std::uint32_t k = 0; k < (std::uint32_t{1} << (kFastBits - length)); ++k) {
                const std::uint32_t index = reversed | (k << length);
                fastEntry[index] = e;
                fastLength[index] = static_cast<std::uint8_t>(length);
            }
        }
    }
    return true;
}

std::int32_t VorbisCodebook::decodeSlow(VorbisBitReader& bits) const {
    std::size_t node = 0;
    for (int step = 0; step < kMaxCodeLength; ++step) {
        if (bits.bitsLeft() == 0) {
            bits.setOverrun();
            return -1;
        }
        const std::int32_t child = bits.read(1) != 0 ? nodes[node].second : nodes[node].first;
        if (child < 0) return ~child;
        if (child == 0) return -1;
        node = static_cast<std::size_t>(child);
    }
    return -1;
}

}  // namespace pcshell

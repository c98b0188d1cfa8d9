// Audio packet decode, in the order of the Vorbis I procedure:
//   decodePacket: mode and window shape -> decodeFloor per channel ->
//   do-not-decode flags from the coupling -> decodeResidue per submap ->
//   inverse coupling -> floor times residue -> inverse MDCT -> overlap-add
//   with the previous block's right slope -> 16-bit output of the finished part.
// A packet that fails before the floors (not audio, bad mode) leaves no trace;
// one that runs out of bits later decodes what it has and is silent after.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

#include "audio/vorbis/decoder.h"

namespace pcshell {
namespace {

constexpr std::array<std::int32_t, 4> kFloorRange = {256, 128, 86, 64};
constexpr std::int32_t kMaxFloorValues = 65;

struct InverseDbTable {
    std::array<float, 256> values{};
    InverseDbTable() {
        for (int i = 0; i < 256; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(std::pow(10.0, 7.0 * (i + 1) / 256.0 - 7.0));
    }
};

const InverseDbTable& inverseDbTable() {
    static const InverseDbTable table;  // thread-safe one-time initialisation
    return table;
}

// One segment of the floor curve from (x0, y0) towards (x1, y1), written as
// linear amplitudes; positions at or past `half` are not written.
void floorLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float* curve, std::int32_t half,
               const float* inverseDb) {
    if (x0 >= half) return;
    const std::int32_t dy = y1 - y0;
    const std::int32_t adx = x1 - x0;
    auto lookup = [inverseDb](std::int32_t y) { return inverseDb[std::clamp(y, 0, 255)]; };
    curve[x0] = lookup(y0);
    if (adx <= 0) return;
    const std::int32_t base = dy / adx;
    const std::int32_t step = dy < 0 ? base - 1 : base + 1;
    const std::int32_t ady = std::abs(dy) - std::abs(base) * adx;
    std::int32_t error = 0;
    std::int32_t y = y0;
    const std::int32_t last = std::min(x1, half);
    for (std::int32_t x = x0 + 1; x < last; ++x) {
        error += ady;
        if (error >= adx) {
            error -= adx;
            y += step;
        } else {
            y += base;
        }
        curve[x] = lookup(y);
    }
}

bool decodeFloor(VorbisDecoder& decoder, VorbisBitReader& bits, const VorbisFloor1& floor, float* curve,
                 std::int32_t half) {
    if (bits.readBit() == 0) return false;
    const std::int32_t range = kFloorRange[static_cast<std::size_t>(floor.multiplier - 1)];
    const int yBits = vorbisIlog(static_cast<std::uint32_t>(range - 1));

    std::array<std::int32_t, kMaxFloorValues> y{};
    std::int32_t count = 0;
    y[static_cast<std::size_t>(count++)] = static_cast<std::int32_t>(bits.read(yBits));
    y[static_cast<std::size_t>(count++)] = static_cast<std::int32_t>(bits.read(yBits));
    for (const std::int32_t partitionClass : floor.partitionClass) {
        const auto c = static_cast<std::size_t>(partitionClass);
        const std::int32_t dimensions = floor.classDimensions[c];
        const std::int32_t subclassBits = floor.classSubclasses[c];
        const std::int32_t subclassMask = (1 << subclassBits) - 1;
        std::int32_t choice = 0;
        if (subclassBits > 0) {
            choice = decoder.codebooks[static_cast<std::size_t>(floor.classMasterbook[c])].decodeEntry(bits);
            if (choice < 0) return false;
        }
        for (std::int32_t d = 0; d < dimensions; ++d) {
            const std::int32_t book = floor.subclassBooks[c][static_cast<std::size_t>(choice & subclassMask)];
            choice >>= subclassBits;
            std::int32_t value = 0;
            if (book >= 0) {
                value = decoder.codebooks[static_cast<std::size_t>(book)].decodeEntry(bits);
                if (value < 0) return false;
            }
            y[static_cast<std::size_t>(count++)] = value;
        }
    }
    if (bits.overrun()) return false;

    // Amplitude synthesis: each point is coded as a difference from the line
    // between its neighbours; final values replace the coded ones in place.
    const auto& x = floor.xList;
    std::array<bool, kMaxFloorValues> used{};
    used[0] = used[1] = true;
    for (std::int32_t i = 2; i < floor.valueCount; ++i) {
        const auto low = static_cast<std::size_t>(floor.lowNeighbor[static_cast<std::size_t>(i)]);
        const auto high = static_cast<std::size_t>(floor.highNeighbor[static_cast<std::size_t>(i)]);
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t dy = y[high] - y[low];
        const std::int32_t adx = x[high] - x[low];
        const std::int32_t offset = std::abs(dy) * (x[at] - x[low]) / adx;
        const std::int32_t predicted = dy < 0 ? y[low] - offset : y[low] + offset;
        const std::int32_t value = y[at];
        const std::int32_t highRoom = range - predicted;
        const std::int32_t lowRoom = predicted;
        const std::int32_t room = 2 * std::min(highRoom, lowRoom);
        if (value != 0) {
            used[low] = used[high] = used[at] = true;
            if (value >= room) {
                y[at] = highRoom > lowRoom ? value - lowRoom + predicted : predicted - value + highRoom - 1;
            } else {
                y[at] = (value & 1) != 0 ? predicted - (value + 1) / 2 : predicted + value / 2;
            }
        } else {
            y[at] = predicted;
        }
    }

    const float* inverseDb = inverseDbTable().values.data();
    std::int32_t lx = 0;
    std::int32_t ly = y[0] * floor.multiplier;
    for (std::size_t k = 1; k < floor.sortedOrder.size(); ++k) {
        const auto i = static_cast<std::size_t>(floor.sortedOrder[k]);
        if (!used[i]) continue;
        const std::int32_t hy = y[i] * floor.multiplier;
        floorLine(lx, ly, x[i], hy, curve, half, inverseDb);
        lx = x[i];
        ly = hy;
    }
    if (lx < half) floorLine(lx, ly, half, ly, curve, half, inverseDb);
    return true;
}

// Partitions of one residue over `vectors` (each `length` values long).
// `interleavedLayout` is the type-1 layout (consecutive values), otherwise the
// type-0 layout (values strided through the partition).
void decodeResiduePartitions(VorbisDecoder& decoder, VorbisBitReader& bits, const VorbisResidue& residue,
                             float* const* vectors, const bool* doNotDecode, std::int32_t vectorCount,
                             std::int32_t length, bool interleavedLayout) {
    const std::int64_t begin = std::min<std::int64_t>(residue.begin, length);
    const std::int64_t end = std::min<std::int64_t>(residue.end, length);
    if (begin >= end) return;
    const std::int64_t partitions = (end - begin) / residue.partitionSize;
    if (partitions <= 0) return;

    const VorbisCodebook& classbook = decoder.codebooks[static_cast<std::size_t>(residue.classbook)];
    const std::int64_t perWord = classbook.dimensions;
    const std::int64_t rowLength = partitions + perWord;
    decoder.classScratch.assign(static_cast<std::size_t>(rowLength * vectorCount), 0);
    std::int32_t* classes = decoder.classScratch.data();
    const std::int32_t partitionSize = residue.partitionSize;

    for (int pass = 0; pass < 8; ++pass) {
        std::int64_t partition = 0;
        while (partition < partitions) {
            if (pass == 0) {
                for (std::int32_t v = 0; v < vectorCount; ++v) {
                    if (doNotDecode[v]) continue;
                    std::int32_t entry = classbook.decodeEntry(bits);
                    if (entry < 0) return;
                    std::int32_t* row = classes + v * rowLength + partition;
                    for (std::int64_t i = perWord - 1; i >= 0; --i) {
                        row[i] = entry % residue.classifications;
                        entry /= residue.classifications;
                    }
                }
            }
            for (std::int64_t i = 0; i < perWord && partition < partitions; ++i, ++partition) {
                for (std::int32_t v = 0; v < vectorCount; ++v) {
                    if (doNotDecode[v]) continue;
                    const std::int32_t vqClass = classes[v * rowLength + partition];
                    const std::int32_t book = residue.books[static_cast<std::size_t>(vqClass)][static_cast<std::size_t>(pass)];
                    if (book < 0) continue;
                    const VorbisCodebook& codebook = decoder.codebooks[static_cast<std::size_t>(book)];
                    float* target = vectors[v] + begin + partition * partitionSize;
                    const std::int32_t dimensions = codebook.dimensions;
                    if (interleavedLayout) {
                        std::int32_t filled = 0;
                        while (filled < partitionSize) {
                            const std::int32_t entry = codebook.decodeEntry(bits);
                            if (entry < 0) return;
                            const float* values = codebook.vector(entry);
                            const std::int32_t take = std::min(dimensions, partitionSize - filled);
                            for (std::int32_t d = 0; d < take; ++d) target[filled + d] += values[d];
                            filled += take;
                        }
                    } else {
                        const std::int32_t step = partitionSize / dimensions;
                        for (std::int32_t k = 0; k < step; ++k) {
                            const std::int32_t entry = codebook.decodeEntry(bits);
                            if (entry < 0) return;
                            const float* values = codebook.vector(entry);
                            for (std::int32_t d = 0; d < dimensions; ++d) target[k + step * d] += values[d];
                        }
                    }
                }
            }
        }
    }
}

void decodeResidue(VorbisDecoder& decoder, VorbisBitReader& bits, const VorbisResidue& residue, float* const* vectors,
                   const bool* doNotDecode, std::int32_t vectorCount, std::int32_t half) {
    if (residue.type != 2) {
        decodeResiduePartitions(decoder, bits, residue, vectors, doNotDecode, vectorCount, half, residue.type == 1);
        return;
    }
    bool any = false;
    for (std::int32_t v = 0; v < vectorCount; ++v) any = any || !doNotDecode[v];
    if (!any) return;
    const std::int32_t length = vectorCount * half;
    decoder.residueScratch.assign(static_cast<std::size_t>(length), 0.0f);
    float* scratch = decoder.residueScratch.data();
    const bool decodeAll = false;
    decodeResiduePartitions(decoder, bits, residue, &scratch, &decodeAll, 1, length, true);
    for (std::int32_t i = 0; i < half; ++i) {
        for (std::int32_t v = 0; v < vectorCount; ++v) vectors[v][i] += scratch[i * vectorCount + v];
    }
}

const std::vector<float>& overlapWindow(VorbisDecoder& decoder, std::int32_t length) {
    std::vector<float>& window = length == decoder.blockSizeShort / 2 ? decoder.windowShort : decoder.windowLong;
    if (window.size() != static_cast<std::size_t>(length)) {
        window.resize(static_cast<std::size_t>(length));
        for (std::int32_t i = 0; i < length; ++i) {
            const double s = std::sin((i + 0.5) / length * std::numbers::pi / 2.0);
            window[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(std::numbers::pi / 2.0 * s * s));
        }
    }
    return window;
}

}  // namespace

float vorbisInverseDb(std::int32_t index) {
    return inverseDbTable().values[static_cast<std::size_t>(std::clamp(index, 0, 255))];
}

std::int32_t decodePacket(VorbisDecoder& decoder, const std::uint8_t* data, std::size_t size) {
    if (size == 0 || decoder.modes.empty()) return -1;
    VorbisBitReader bits(data, size);
    if (bits.readBit() != 0) return -1;  // not an audio packet
    const std::uint32_t modeNumber = bits.read(decoder.modeBits);
    if (bits.overrun() || modeNumber >= decoder.modes.size()) return -1;
    const VorbisMode& mode = decoder.modes[modeNumber];

    const std::int32_t shortSize = decoder.blockSizeShort;
    std::int32_t n = shortSize;
    std::int32_t leftStart = 0;
    std::int32_t rightStart = n / 2;
    std::int32_t rightEnd = n;
    if (mode.blockFlag != 0) {
        n = decoder.blockSizeLong;
        const bool previousLong = bits.readBit() != 0;
        const bool nextLong = bits.readBit() != 0;
        leftStart = previousLong ? 0 : n / 4 - shortSize / 4;
        rightStart = nextLong ? n / 2 : 3 * n / 4 - shortSize / 4;
        rightEnd = nextLong ? n : 3 * n / 4 + shortSize / 4;
    }
    const std::int32_t half = n / 2;
    const VorbisMapping& mapping = decoder.mappings[static_cast<std::size_t>(mode.mapping)];
    const std::int32_t channels = decoder.channels;

    std::array<bool, 8> unused{};
    for (std::int32_t c = 0; c < channels; ++c) {
        float* curve = decoder.floorCurve[static_cast<std::size_t>(c)].data();
        std::fill(curve, curve + half, 0.0f);
        const std::int32_t submap = mapping.mux[static_cast<std::size_t>(c)];
        const VorbisFloor1& floor = decoder.floors[static_cast<std::size_t>(mapping.submapFloor[static_cast<std::size_t>(submap)])];
        unused[static_cast<std::size_t>(c)] = !decodeFloor(decoder, bits, floor, curve, half);
    }
    std::array<bool, 8> doNotDecode = unused;
    for (const auto& [magnitude, angle] : mapping.coupling) {
        if (!doNotDecode[static_cast<std::size_t>(magnitude)] || !doNotDecode[static_cast<std::size_t>(angle)]) {
            doNotDecode[static_cast<std::size_t>(magnitude)] = false;
            doNotDecode[static_cast<std::size_t>(angle)] = false;
        }
    }

    for (std::int32_t c = 0; c < channels; ++c) {
        float* values = decoder.spectrum[static_cast<std::size_t>(c)].data();
        std::fill(values, values + half, 0.0f);
    }
    std::array<float*, 8> submapVectors{};
    std::array<bool, 8> submapFlags{};
    for (std::int32_t s = 0; s < mapping.submaps; ++s) {
        std::int32_t count = 0;
        for (std::int32_t c = 0; c < channels; ++c) {
            if (mapping.mux[static_cast<std::size_t>(c)] != s) continue;
            submapVectors[static_cast<std::size_t>(count)] = decoder.spectrum[static_cast<std::size_t>(c)].data();
            submapFlags[static_cast<std::size_t>(count)] = doNotDecode[static_cast<std::size_t>(c)];
            ++count;
        }
        if (count == 0) continue;
        const VorbisResidue& residue = decoder.residues[static_cast<std::size_t>(mapping.submapResidue[static_cast<std::size_t>(s)])];
        decodeResidue(decoder, bits, residue, submapVectors.data(), submapFlags.data(), count, half);
    }

    // Square polar mapping back to channels, steps in reverse order.
    for (auto step = mapping.coupling.rbegin(); step != mapping.coupling.rend(); ++step) {
        float* magnitudes = decoder.spectrum[static_cast<std::size_t>(step->first)].data();
        float* angles = decoder.spectrum[static_cast<std::size_t>(step->second)].data();
        for (std::int32_t i = 0; i < half; ++i) {
            const float m = magnitudes[i];
            const float a = angles[i];
            if (m > 0.0f) {
                if (a > 0.0f) {
                    angles[i] = m - a;
                } else {
                    angles[i] = m;
                    magnitudes[i] = m + a;
                }
            } else {
                if (a > 0.0f) {
                    angles[i] = m + a;
                } else {
                    angles[i] = m;
                    magnitudes[i] = m - a;
                }
            }
        }
    }

    VorbisImdct& imdct = mode.blockFlag != 0 ? *decoder.imdctLong : *decoder.imdctShort;
    for (std::int32_t c = 0; c < channels; ++c) {
        float* values = decoder.spectrum[static_cast<std::size_t>(c)].data();
        if (unused[static_cast<std::size_t>(c)]) {
            std::fill(values, values + half, 0.0f);
        } else {
            const float* curve = decoder.floorCurve[static_cast<std::size_t>(c)].data();
            for (std::int32_t i = 0; i < half; ++i) values[i] *= curve[i];
        }
        imdct.inverse(values, decoder.blockOut[static_cast<std::size_t>(c)].data());
    }

    const std::int32_t overlapLength = decoder.previousOverlap;
    if (overlapLength != 0) {
        const float* window = overlapWindow(decoder, overlapLength).data();
        for (std::int32_t c = 0; c < channels; ++c) {
            float* out = decoder.blockOut[static_cast<std::size_t>(c)].data() + leftStart;
            const float* previous = decoder.overlap[static_cast<std::size_t>(c)].data();
            for (std::int32_t j = 0; j < overlapLength; ++j) {
                out[j] = out[j] * window[j] + previous[j] * window[overlapLength - 1 - j];
            }
        }
    }
    decoder.previousOverlap = rightEnd - rightStart;
    for (std::int32_t c = 0; c < channels; ++c) {
        const float* out = decoder.blockOut[static_cast<std::size_t>(c)].data();
        std::copy(out + rightStart, out + rightEnd, decoder.overlap[static_cast<std::size_t>(c)].data());
    }

    decoder.completedFrames = decoder.previousBlockSize == 0 ? 0 : decoder.previousBlockSize / 4 + n / 4;
    decoder.previousBlockSize = n;
    if (overlapLength == 0) return 0;
    const std::int32_t frames = rightStart - leftStart;
    if (frames <= 0) return 0;
    decoder.packetPcm.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::int16_t* pcm = decoder.packetPcm.data();
    for (std::int32_t c = 0; c < channels; ++c) {
        const float* out = decoder.blockOut[static_cast<std::size_t>(c)].data() + leftStart;
        for (std::int32_t i = 0; i < frames; ++i) {
            pcm[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                vorbisSampleToPcm16(out[i]);
        }
    }
    return frames;
}

}  // namespace pcshell

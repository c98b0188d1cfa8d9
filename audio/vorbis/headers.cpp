#include <algorithm>
#include <cstring>
#include <numeric>

#include "audio/vorbis/decoder.h"

namespace pcshell {
namespace {

constexpr std::int32_t kMaxChannels = 8;
constexpr std::int32_t kMinRate = 1000;
constexpr std::int32_t kMaxRate = 200000;
constexpr std::uint32_t kMinBlockExponent = 6;   // 64
constexpr std::uint32_t kMaxBlockExponent = 13;  // 8192
constexpr std::int32_t kMaxFloorValues = 65;

bool fail(std::string& error, const char* text) {
    error = text;
    return false;
}

bool readFloor(VorbisDecoder& decoder, VorbisBitReader& bits, VorbisFloor1& floor, std::string& error) {
    const auto books = static_cast<std::int32_t>(decoder.codebooks.size());
    const std::uint32_t type = bits.read(16);
    if (type == 0 || bits.overrun()) return fail(error, "floor 0 desteklenmiyor");
    if (type >= 2) return fail(error, "floor türü");

    const std::uint32_t partitions = bits.read(5);
    std::int32_t largestClass = -1;
    floor.partitionClass.resize(partitions);
    for (std::int32_t& partitionClass : floor.partitionClass) {
        partitionClass = static_cast<std::int32_t>(bits.read(4));
        largestClass = std::max(largestClass, partitionClass);
    }
    for (std::int32_t c = 0; c <= largestClass; ++c) {
        const auto slot = static_cast<std::size_t>(c);
        floor.classDimensions[slot] = static_cast<std::int32_t>(bits.read(3)) + 1;
        floor.classSubclasses[slot] = static_cast<std::int32_t>(bits.read(2));
        if (floor.classSubclasses[slot] > 0) {
            floor.classMasterbook[slot] = static_cast<std::int32_t>(bits.read(8));
            if (floor.classMasterbook[slot] >= books) return fail(error, "floor kitabı");
        }
        for (std::int32_t s = 0; s < (1 << floor.classSubclasses[slot]); ++s) {
            const std::int32_t book = static_cast<std::int32_t>(bits.read(8)) - 1;
            if (book >= books) return fail(error, "floor alt kitabı");
            floor.subclassBooks[slot][static_cast<std::size_t>(s)] = book;
        }
    }
    floor.multiplier = static_cast<std::int32_t>(bits.read(2)) + 1;
    const int rangeBits = static_cast<int>(bits.read(4));
    floor.xList = {0, 1 << rangeBits};
    for (const std::int32_t partitionClass : floor.partitionClass) {
        for (std::int32_t d = 0; d < floor.classDimensions[static_cast<std::size_t>(partitionClass)]; ++d) {
            floor.xList.push_back(static_cast<std::int32_t>(bits.read(rangeBits)));
        }
    }
    floor.valueCount = static_cast<std::int32_t>(floor.xList.size());
    if (floor.valueCount > kMaxFloorValues || bits.overrun()) return fail(error, "floor 1 değer sayısı");

    const auto& x = floor.xList;
    floor.sortedOrder.resize(x.size());
    std::iota(floor.sortedOrder.begin(), floor.sortedOrder.end(), 0);
    std::stable_sort(floor.sortedOrder.begin(), floor.sortedOrder.end(),
                     [&x](std::int32_t a, std::int32_t b) { return x[static_cast<std::size_t>(a)] < x[static_cast<std::size_t>(b)]; });
    for (std::size_t i = 1; i < floor.sortedOrder.size(); ++i) {
        if (x[static_cast<std::size_t>(floor.sortedOrder[i])] == x[static_cast<std::size_t>(floor.sortedOrder[i - 1])]) {
            return fail(error, "floor X tekrarı");
        }
    }

    floor.lowNeighbor.assign(x.size(), 0);
    floor.highNeighbor.assign(x.size(), 1);
    for (std::size_t i = 2; i < x.size(); ++i) {
        std::int32_t low = -1, high = -1;
        for (std::size_t j = 0; j < i; ++j) {
            if (x[j] < x[i] && (low < 0 || x[j] > x[static_cast<std::size_t>(low)])) low = static_cast<std::int32_t>(j);
            if (x[j] > x[i] && (high < 0 || x[j] < x[static_cast<std::size_t>(high)])) high = static_cast<std::int32_t>(j);
        }
        // X[0] = 0 lies below and X[1] = 2^r above every other value, and all
        // values differ, so both neighbours always exist.
        floor.lowNeighbor[i] = low;
        floor.highNeighbor[i] = high;
    }
    return true;
}

bool readResidue(VorbisDecoder& decoder, VorbisBitReader& bits, VorbisResidue& residue, std::string& error) {
    const auto books = static_cast<std::int32_t>(decoder.codebooks.size());
    residue.type = static_cast<std::int32_t>(bits.read(16));
    if (residue.type > 2) return fail(error, "residue türü");
    residue.begin = bits.read(24);
    residue.end = bits.read(24);
    residue.partitionSize = static_cast<std::int32_t>(bits.read(24)) + 1;
    residue.classifications = static_cast<std::int32_t>(bits.read(6)) + 1;
    residue.classbook = static_cast<std::int32_t>(bits.read(8));
    if (residue.classbook >= books) return fail(error, "residue sınıf kitabı");

    std::vector<std::uint32_t> cascade(static_cast<std::size_t>(residue.classifications));
    for (std::uint32_t& passes : cascade) {
        passes = bits.read(3);
        if (bits.readBit() != 0) passes |= bits.read(5) << 3;
    }
    residue.books.assign(cascade.size(), {});
    for (std::size_t c = 0; c < cascade.size(); ++c) {
        for (std::uint32_t pass = 0; pass < 8; ++pass) {
            std::int32_t book = -1;
            if ((cascade[c] >> pass) & 1u) {
                book = static_cast<std::int32_t>(bits.read(8));
                if (book >= books || decoder.codebooks[static_cast<std::size_t>(book)].lookupType == 0) {
                    return fail(error, "residue kitabı");
                }
            }
            residue.books[c][pass] = book;
        }
    }
    return true;
}

bool readMapping(VorbisDecoder& decoder, VorbisBitReader& bits, VorbisMapping& mapping, std::string& error) {
    if (bits.read(16) != 0) return fail(error, "eşleme türü");
    mapping.submaps = bits.readBit() != 0 ? static_cast<std::int32_t>(bits.read(4)) + 1 : 1;
    if (bits.readBit() != 0) {
        const std::uint32_t steps = bits.read(8) + 1;
        const int channelBits = vorbisIlog(static_cast<std::uint32_t>(decoder.channels - 1));
        if (channelBits == 0) return fail(error, "kanal eşleme");
        for (std::uint32_t s = 0; s < steps; ++s) {
            const auto magnitude = static_cast<std::int32_t>(bits.read(channelBits));
            const auto angle = static_cast<std::int32_t>(bits.read(channelBits));
            if (magnitude == angle || magnitude >= decoder.channels || angle >= decoder.channels) {
                return fail(error, "kanal eşleme");
            }
            mapping.coupling.emplace_back(magnitude, angle);
        }
    }
    if (bits.read(2) != 0) return fail(error, "eşleme ayrılmış alan");
    mapping.mux.assign(static_cast<std::size_t>(decoder.channels), 0);
    if (mapping.submaps > 1) {
        for (std::int32_t& mux : mapping.mux) {
            mux = static_cast<std::int32_t>(bits.read(4));
            if (mux >= mapping.submaps) return fail(error, "alt eşleme");
        }
    }
    for (std::int32_t s = 0; s < mapping.submaps; ++s) {
        bits.read(8);  // unused time configuration
        const auto floor = static_cast<std::int32_t>(bits.read(8));
        const auto residue = static_cast<std::int32_t>(bits.read(8));
        if (floor >= static_cast<std::int32_t>(decoder.floors.size()) ||
            residue >= static_cast<std::int32_t>(decoder.residues.size())) {
            return fail(error, "alt eşleme floor/residue");
        }
        mapping.submapFloor.push_back(floor);
        mapping.submapResidue.push_back(residue);
    }
    return true;
}

bool readMode(VorbisDecoder& decoder, VorbisBitReader& bits, VorbisMode& mode, std::string& error) {
    mode.blockFlag = static_cast<std::uint8_t>(bits.readBit());
    const std::uint32_t window = bits.read(16);
    const std::uint32_t transform = bits.read(16);
    if (window != 0 || transform != 0) return fail(error, "kip pencere/dönüşüm");
    mode.mapping = static_cast<std::int32_t>(bits.read(8));
    if (mode.mapping >= static_cast<std::int32_t>(decoder.mappings.size())) return fail(error, "kip eşlemesi");
    return true;
}

template <typename Record, typename Reader>
bool readList(VorbisDecoder& decoder, VorbisBitReader& bits, int countBits, std::vector<Record>& list,
              std::string& error, Reader reader) {
    const std::uint32_t count = bits.read(countBits) + 1;
    list.clear();
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        list.emplace_back();
        if (!reader(decoder, bits, list.back(), error)) return false;
    }
    return true;
}

}  // namespace

bool checkVorbisHeader(const std::vector<std::uint8_t>& packet, std::uint8_t expectedType, std::string& error) {
    if (packet.size() < 7 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) return fail(error, "Vorbis imzası yok");
    if (packet[0] != expectedType) return fail(error, "Vorbis başlık sırası");
    return true;
}

bool parseIdentification(VorbisDecoder& decoder, VorbisBitReader& bits, std::string& error) {
    const std::uint32_t version = bits.read(32);
    if (!bits.overrun() && version != 0) return fail(error, "Vorbis sürümü");
    const std::uint32_t channels = bits.read(8);
    const std::uint32_t rate = bits.read(32);
    bits.read(32);  // bit rates: maximum, nominal, minimum
    bits.read(32);
    bits.read(32);
    const std::uint32_t shortExponent = bits.read(4);
    const std::uint32_t longExponent = bits.read(4);
    const std::uint32_t framing = bits.readBit();
    if (framing != 1 || bits.overrun() || channels < 1 || channels > kMaxChannels || rate < kMinRate ||
        rate > kMaxRate || shortExponent < kMinBlockExponent || longExponent > kMaxBlockExponent ||
        shortExponent > longExponent) {
        return fail(error, "Vorbis kimlik başlığı geçersiz");
    }
    decoder.channels = static_cast<std::int32_t>(channels);
    decoder.sampleRate = static_cast<std::int32_t>(rate);
    decoder.blockSizeShort = 1 << shortExponent;
    decoder.blockSizeLong = 1 << longExponent;
    return true;
}

bool parseSetup(VorbisDecoder& decoder, VorbisBitReader& bits, std::string& error) {
    VorbisCodebookBudget budget;
    const std::uint32_t codebookCount = bits.read(8) + 1;
    decoder.codebooks.clear();
    decoder.codebooks.reserve(codebookCount);
    for (std::uint32_t i = 0; i < codebookCount; ++i) {
        decoder.codebooks.emplace_back();
        if (!decoder.codebooks.back().parse(bits, budget, error)) return false;
    }

    const std::uint32_t transforms = bits.read(6) + 1;
    for (std::uint32_t i = 0; i < transforms; ++i) {
        if (bits.read(16) != 0) return fail(error, "zaman alanı dönüşümü");
    }

    if (!readList(decoder, bits, 6, decoder.floors, error, readFloor) ||
        !readList(decoder, bits, 6, decoder.residues, error, readResidue) ||
        !readList(decoder, bits, 6, decoder.mappings, error, readMapping) ||
        !readList(decoder, bits, 6, decoder.modes, error, readMode)) {
        return false;
    }
    if (bits.readBit() != 1 || bits.overrun()) return fail(error, "kurulum başlığı çerçeve biti");

    decoder.modeBits = vorbisIlog(static_cast<std::uint32_t>(decoder.modes.size() - 1));
    decoder.imdctShort = std::make_unique<VorbisImdct>(decoder.blockSizeShort);
    decoder.imdctLong = std::make_unique<VorbisImdct>(decoder.blockSizeLong);
    const auto channels = static_cast<std::size_t>(decoder.channels);
    const auto longSize = static_cast<std::size_t>(decoder.blockSizeLong);
    decoder.blockOut.assign(channels, std::vector<float>(longSize, 0.0f));
    decoder.overlap.assign(channels, std::vector<float>(longSize, 0.0f));
    decoder.floorCurve.assign(channels, std::vector<float>(longSize / 2, 0.0f));
    decoder.spectrum.assign(channels, std::vector<float>(longSize / 2, 0.0f));
    decoder.windowShort.clear();
    decoder.windowLong.clear();
    decoder.resetOverlap();
    return true;
}

}  // namespace pcshell

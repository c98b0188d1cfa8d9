#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/image/decoders.h"
#include "core/image/image_bytes.h"
#include "core/image/jpeg_entropy.h"
#include "core/image/jpeg_idct.h"

namespace qv::core {
namespace {

using image_detail::BitReader;
using image_detail::HuffmanTable;
using image_detail::ImageBytes;
using image_detail::JpegDataError;

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSof0Baseline = 0xC0;
constexpr uint8_t kSof1Extended = 0xC1;
constexpr uint8_t kSof2Progressive = 0xC2;
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kSof3Lossless = 0xC3;      // C3..CF other than DHT: frames not decoded here
constexpr uint8_t kLastFrameMarker = 0xCF;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kDqt = 0xDB;
constexpr uint8_t kDri = 0xDD;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp14 = 0xEE;
constexpr uint8_t kLastApp = 0xEF;
constexpr uint8_t kTem = 0x01;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;

constexpr int kBlockSize = 64;
constexpr int kMaxTables = 4;
constexpr int kMaxSampling = 4;
constexpr int kMaxSuccessiveBit = 13;
constexpr int kMaxMagnitudeBits = 15;
// Each progressive scan walks every block of its components, so a file made of
// thousands of tiny scans would cost far more time than its size suggests.
constexpr int kMaxScans = 500;

constexpr std::array<uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct Component {
    uint8_t id = 0;
    int h = 1;
    int v = 1;
    int quantIndex = 0;
    int blocksWide = 0;   // padded to whole MCUs
    int blocksHigh = 0;
    int usedWide = 0;     // blocks that hold picture samples
    int usedHigh = 0;
    bool scanned = false;
    std::array<uint16_t, kBlockSize> quant{};  // natural order, taken at the component's first scan
    std::vector<int16_t> coefficients;         // blocks row by row, natural order inside a block
    int dcTable = 0;
    int acTable = 0;
    int predictor = 0;
};

struct Scan {
    std::vector<Component*> components;
    int start = 0;
    int end = 63;
    int high = 0;
    int low = 0;
};

class JpegDecoder {
public:
    explicit JpegDecoder(const std::string& data) : bytes_(data) {}

    RgbaImage decode();

private:
    [[noreturn]] void fail() const;
    size_t segment(size_t& pos);
    void readFrame(size_t pos, size_t length, bool progressive);
    void readHuffman(size_t pos, size_t length);
    void readQuant(size_t pos, size_t length);
    void readRestartInterval(size_t pos, size_t length);
    void readApp(uint8_t marker, size_t pos, size_t length);
    Scan readScanHeader(size_t pos, size_t length);
    void startImage();
    size_t decodeScan(const Scan& scan, size_t pos);
    void decodeBlock(const Scan& scan, Component& c, int bx, int by, BitReader& reader);
    void decodeBaseline(Component& c, int16_t* block, BitReader& reader);
    void decodeDcFirst(const Scan& scan, Component& c, int16_t* block, BitReader& reader);
    void decodeAcFirst(const Scan& scan, Component& c, int16_t* block, BitReader& reader);
    void decodeAcRefine(const Scan& scan, Component& c, int16_t* block, BitReader& reader);
    bool complete() const;
    RgbaImage render();

    ImageBytes bytes_;
    bool haveFrame_ = false;
    bool progressive_ = false;
    bool started_ = false;  // the first scan header was read: from here on faults are in the pixels
    int width_ = 0;
    int height_ = 0;
    int maxH_ = 1;
    int maxV_ = 1;
    int mcusWide_ = 0;
    int mcusHigh_ = 0;
    int restartInterval_ = 0;
    int eobRun_ = 0;
    int scans_ = 0;
    bool jfif_ = false;
    int adobeTransform_ = -1;
    std::vector<Component> components_;
    std::array<std::array<uint16_t, kBlockSize>, kMaxTables> quant_{};
    std::array<bool, kMaxTables> quantDefined_{};
    std::array<HuffmanTable, kMaxTables> dcTables_{};
    std::array<HuffmanTable, kMaxTables> acTables_{};
};

void JpegDecoder::fail() const {
    // A file the decoder cannot even open is no JPEG; after the first scan has
    // begun the picture exists, and the fault is in its pixels.
    throw std::runtime_error(started_ ? "JPEG pixels are incomplete" : "Invalid JPEG file");
}

// Returns the length of the segment body at `pos` (after its length field) and moves `pos` to it.
size_t JpegDecoder::segment(size_t& pos) {
    if (!bytes_.has(pos, 2)) fail();
    const size_t length = bytes_.u16be(pos);
    if (length < 2 || !bytes_.has(pos, length)) fail();
    pos += 2;
    return length - 2;
}

void JpegDecoder::readFrame(size_t pos, size_t length, bool progressive) {
    if (haveFrame_ || length < 6) fail();
    const int precision = bytes_.u8(pos);
    height_ = bytes_.u16be(pos + 1);
    width_ = bytes_.u16be(pos + 3);
    const int count = bytes_.u8(pos + 5);
    if (precision != 8 || (count != 1 && count != 3) || length != 6 + 3 * size_t(count)) fail();
    components_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Component& c = components_[static_cast<size_t>(i)];
        const size_t at = pos + 6 + 3 * static_cast<size_t>(i);
        c.id = bytes_.u8(at);
        c.h = bytes_.u8(at + 1) >> 4;
        c.v = bytes_.u8(at + 1) & 15;
        c.quantIndex = bytes_.u8(at + 2);
        if (c.h < 1 || c.h > kMaxSampling || c.v < 1 || c.v > kMaxSampling || c.quantIndex >= kMaxTables) fail();
        for (int j = 0; j < i; ++j) {
            if (components_[static_cast<size_t>(j)].id == c.id) fail();
        }
        maxH_ = std::max(maxH_, c.h);
        maxV_ = std::max(maxV_, c.v);
    }
    // Only whole-number subsampling ratios are decoded.
    for (const Component& c : components_) {
        if (maxH_ % c.h != 0 || maxV_ % c.v != 0) fail();
    }
    haveFrame_ = true;
    progressive_ = progressive;
}

void JpegDecoder::readHuffman(size_t pos, size_t length) {
    const size_t end = pos + length;
    while (pos < end) {
        if (end - pos < 17) fail();
        const int info = bytes_.u8(pos);
        const int tableClass = info >> 4;
        const int index = info & 15;
        if (tableClass > 1 || index >= kMaxTables) fail();
        const uint8_t* counts = bytes_.at(pos + 1, 16);
        size_t symbols = 0;
        for (int i = 0; i < 16; ++i) symbols += counts[i];
        if (symbols > end - pos - 17) fail();
        HuffmanTable& table = tableClass == 0 ? dcTables_[static_cast<size_t>(index)] : acTables_[static_cast<size_t>(index)];
        if (!table.build(counts, bytes_.at(pos + 17, symbols), symbols)) fail();
        pos += 17 + symbols;
    }
}

void JpegDecoder::readQuant(size_t pos, size_t length) {
    const size_t end = pos + length;
    while (pos < end) {
        const int info = bytes_.u8(pos);
        const int wide = info >> 4;
        const int index = info & 15;
        const size_t size = wide ? 2 * kBlockSize : kBlockSize;
        if (wide > 1 || index >= kMaxTables || end - pos - 1 < size) fail();
        auto& table = quant_[static_cast<size_t>(index)];
        for (int k = 0; k < kBlockSize; ++k) {
            const size_t at = pos + 1 + static_cast<size_t>(k) * (wide ? 2 : 1);
            table[kZigzag[static_cast<size_t>(k)]] = wide ? bytes_.u16be(at) : bytes_.u8(at);
        }
        quantDefined_[static_cast<size_t>(index)] = true;
        pos += 1 + size;
    }
}

void JpegDecoder::readRestartInterval(size_t pos, size_t length) {
    if (length != 2) fail();
    restartInterval_ = bytes_.u16be(pos);
}

void JpegDecoder::readApp(uint8_t marker, size_t pos, size_t length) {
    static constexpr char kJfif[] = "JFIF";       // with its terminating zero
    static constexpr char kAdobe[] = "Adobe";
    if (marker == kApp0 && length >= 5 && std::memcmp(bytes_.at(pos, 5), kJfif, 5) == 0) jfif_ = true;
    if (marker == kApp14 && length >= 12 && std::memcmp(bytes_.at(pos, 5), kAdobe, 5) == 0) {
        adobeTransform_ = bytes_.u8(pos + 11);
    }
}

Scan JpegDecoder::readScanHeader(size_t pos, size_t length) {
    if (!haveFrame_ || length < 1) fail();
    const size_t count = bytes_.u8(pos);
    if (count < 1 || count > components_.size() || length != 4 + 2 * count) fail();
    Scan scan;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t id = bytes_.u8(pos + 1 + 2 * i);
        const int tables = bytes_.u8(pos + 2 + 2 * i);
        auto found = std::find_if(components_.begin(), components_.end(), [&](const Component& c) { return c.id == id; });
        if (found == components_.end() || std::find(scan.components.begin(), scan.components.end(), &*found) !=
                                               scan.components.end()) {
            fail();
        }
        found->dcTable = tables >> 4;
        found->acTable = tables & 15;
        if (found->dcTable >= kMaxTables || found->acTable >= kMaxTables) fail();
        scan.components.push_back(&*found);
    }
    const size_t tail = pos + 1 + 2 * count;
    scan.start = bytes_.u8(tail);
    scan.end = bytes_.u8(tail + 1);
    scan.high = bytes_.u8(tail + 2) >> 4;
    scan.low = bytes_.u8(tail + 2) & 15;
    if (progressive_) {
        const bool dc = scan.start == 0;
        if ((dc && scan.end != 0) || (!dc && (count != 1 || scan.end < scan.start || scan.end > 63)) ||
            scan.low > kMaxSuccessiveBit || (scan.high != 0 && scan.high != scan.low + 1)) {
            fail();
        }
    } else if (scan.start != 0 || scan.end != 63 || scan.high != 0 || scan.low != 0) {
        fail();
    }
    // Every table the scan will decode with must exist before its data starts.
    for (const Component* c : scan.components) {
        const bool needsDc = scan.start == 0 && scan.high == 0;
        const bool needsAc = scan.end > 0;
        if (needsDc && !dcTables_[static_cast<size_t>(c->dcTable)].defined()) fail();
        if (needsAc && !acTables_[static_cast<size_t>(c->acTable)].defined()) fail();
        if (!c->scanned && !quantDefined_[static_cast<size_t>(c->quantIndex)]) fail();
    }
    return scan;
}

// The picture's size is known and checked; only now is anything sized by it allocated.
void JpegDecoder::startImage() {
    checkImageSize(width_, height_);
    mcusWide_ = (width_ + 8 * maxH_ - 1) / (8 * maxH_);
    mcusHigh_ = (height_ + 8 * maxV_ - 1) / (8 * maxV_);
    for (Component& c : components_) {
        c.blocksWide = mcusWide_ * c.h;
        c.blocksHigh = mcusHigh_ * c.v;
        c.usedWide = ((width_ * c.h + maxH_ - 1) / maxH_ + 7) / 8;
        c.usedHigh = ((height_ * c.v + maxV_ - 1) / maxV_ + 7) / 8;
        c.coefficients.assign(static_cast<size_t>(c.blocksWide) * static_cast<size_t>(c.blocksHigh) * kBlockSize, 0);
    }
    started_ = true;
}

void JpegDecoder::decodeBaseline(Component& c, int16_t* block, BitReader& reader) {
    const int dcBits = reader.decode(dcTables_[static_cast<size_t>(c.dcTable)]);
    if (dcBits > kMaxMagnitudeBits) throw JpegDataError();
    c.predictor = static_cast<int16_t>(c.predictor + reader.extend(dcBits));
    block[0] = static_cast<int16_t>(c.predictor);
    const HuffmanTable& ac = acTables_[static_cast<size_t>(c.acTable)];
    for (int k = 1; k < kBlockSize;) {
        const int symbol = reader.decode(ac);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run != 15) return;
            k += 16;
            continue;
        }
        k += run;
        if (k >= kBlockSize) throw JpegDataError();
        block[kZigzag[static_cast<size_t>(k++)]] = static_cast<int16_t>(reader.extend(size));
    }
}

void JpegDecoder::decodeDcFirst(const Scan& scan, Component& c, int16_t* block, BitReader& reader) {
    const int dcBits = reader.decode(dcTables_[static_cast<size_t>(c.dcTable)]);
    if (dcBits > kMaxMagnitudeBits) throw JpegDataError();
    c.predictor = static_cast<int16_t>(c.predictor + reader.extend(dcBits));
    block[0] = static_cast<int16_t>(c.predictor * (1 << scan.low));
}

void JpegDecoder::decodeAcFirst(const Scan& scan, Component& c, int16_t* block, BitReader& reader) {
    if (eobRun_ > 0) {
        --eobRun_;
        return;
    }
    const HuffmanTable& ac = acTables_[static_cast<size_t>(c.acTable)];
    for (int k = scan.start; k <= scan.end; ++k) {
        const int symbol = reader.decode(ac);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run < 15) {
                eobRun_ = (1 << run) - 1 + static_cast<int>(reader.bits(run));
                return;
            }
            k += 15;
            continue;
        }
        k += run;
        if (k > scan.end) throw JpegDataError();
        block[kZigzag[static_cast<size_t>(k)]] = static_cast<int16_t>(reader.extend(size) * (1 << scan.low));
    }
}

// Successive approximation of AC coefficients: one more bit of every coefficient
// already known to be non-zero, and new coefficients of magnitude 1 placed by zero runs.
void JpegDecoder::decodeAcRefine(const Scan& scan, Component& c, int16_t* block, BitReader& reader) {
    const int plus = 1 << scan.low;
    const int minus = -plus;
    const auto refine = [&](int16_t& coefficient) {
        if (reader.bits(1) != 0 && (coefficient & plus) == 0) {
            coefficient = static_cast<int16_t>(coefficient + (coefficient >= 0 ? plus : minus));
        }
    };
    int k = scan.start;
    if (eobRun_ == 0) {
        const HuffmanTable& ac = acTables_[static_cast<size_t>(c.acTable)];
        for (; k <= scan.end; ++k) {
            const int symbol = reader.decode(ac);
            int run = symbol >> 4;
            const int size = symbol & 15;
            int value = 0;
            if (size != 0) {
                if (size != 1) throw JpegDataError();
                value = reader.bits(1) != 0 ? plus : minus;
            } else if (run != 15) {
                eobRun_ = (1 << run) + static_cast<int>(reader.bits(run));
                break;
            }
            for (; k <= scan.end; ++k) {
                int16_t& coefficient = block[kZigzag[static_cast<size_t>(k)]];
                if (coefficient != 0) {
                    refine(coefficient);
                } else if (--run < 0) {
                    break;
                }
            }
            if (value != 0) {
                if (k > scan.end) throw JpegDataError();
                block[kZigzag[static_cast<size_t>(k)]] = static_cast<int16_t>(value);
            }
        }
    }
    if (eobRun_ > 0) {
        for (; k <= scan.end; ++k) {
            int16_t& coefficient = block[kZigzag[static_cast<size_t>(k)]];
            if (coefficient != 0) refine(coefficient);
        }
        --eobRun_;
    }
}

void JpegDecoder::decodeBlock(const Scan& scan, Component& c, int bx, int by, BitReader& reader) {
    int16_t* block = c.coefficients.data() +
                     (static_cast<size_t>(by) * static_cast<size_t>(c.blocksWide) + static_cast<size_t>(bx)) * kBlockSize;
    if (!progressive_) {
        decodeBaseline(c, block, reader);
    } else if (scan.start == 0) {
        if (scan.high == 0) {
            decodeDcFirst(scan, c, block, reader);
        } else if (reader.bits(1) != 0) {
            block[0] = static_cast<int16_t>(block[0] | (1 << scan.low));
        }
    } else if (scan.high == 0) {
        decodeAcFirst(scan, c, block, reader);
    } else {
        decodeAcRefine(scan, c, block, reader);
    }
}

// Decodes one scan's entropy-coded data from `pos`; returns the position of the marker after it.
size_t JpegDecoder::decodeScan(const Scan& scan, size_t pos) {
    for (Component* c : scan.components) {
        if (!c->scanned) c->quant = quant_[static_cast<size_t>(c->quantIndex)];
        c->scanned = true;
        c->predictor = 0;
    }
    eobRun_ = 0;
    BitReader reader(bytes_.at(0, bytes_.size()), bytes_.size(), pos);
    // A scan of one component walks that component's own blocks; an
    // interleaved scan walks MCUs of h x v blocks per component.
    const bool single = scan.components.size() == 1;
    const int unitsWide = single ? scan.components[0]->usedWide : mcusWide_;
    const int unitsHigh = single ? scan.components[0]->usedHigh : mcusHigh_;
    int untilRestart = restartInterval_;
    for (int uy = 0; uy < unitsHigh; ++uy) {
        for (int ux = 0; ux < unitsWide; ++ux) {
            if (restartInterval_ != 0 && untilRestart == 0) {
                reader.restart();
                for (Component* c : scan.components) c->predictor = 0;
                eobRun_ = 0;
                untilRestart = restartInterval_;
            }
            if (single) {
                decodeBlock(scan, *scan.components[0], ux, uy, reader);
            } else {
                for (Component* c : scan.components) {
                    for (int v = 0; v < c->v; ++v) {
                        for (int h = 0; h < c->h; ++h) decodeBlock(scan, *c, ux * c->h + h, uy * c->v + v, reader);
                    }
                }
            }
            --untilRestart;
        }
    }
    return reader.finish();
}

bool JpegDecoder::complete() const {
    return std::all_of(components_.begin(), components_.end(), [](const Component& c) { return c.scanned; });
}

RgbaImage JpegDecoder::render() {
    std::vector<std::vector<uint8_t>> planes;
    std::array<int32_t, kBlockSize> dequantized{};
    for (const Component& c : components_) {
        const size_t stride = static_cast<size_t>(c.blocksWide) * 8;
        std::vector<uint8_t>& plane = planes.emplace_back(stride * static_cast<size_t>(c.blocksHigh) * 8);
        for (int by = 0; by < c.blocksHigh; ++by) {
            for (int bx = 0; bx < c.blocksWide; ++bx) {
                const size_t index = static_cast<size_t>(by) * static_cast<size_t>(c.blocksWide) + static_cast<size_t>(bx);
                const int16_t* block = c.coefficients.data() + index * kBlockSize;
                for (size_t k = 0; k < kBlockSize; ++k) dequantized[k] = int32_t{block[k]} * c.quant[k];
                image_detail::inverseDct(dequantized.data(), plane.data() + static_cast<size_t>(by) * 8 * stride + static_cast<size_t>(bx) * 8, stride);
            }
        }
    }

    // Three components are YCbCr unless the file says RGB: an Adobe marker
    // with transform 0, or no JFIF/Adobe marker and the component ids 'R', 'G', 'B'.
    const bool rgb = components_.size() == 3 &&
                     (adobeTransform_ >= 0 ? adobeTransform_ == 0
                                           : !jfif_ && components_[0].id == 'R' && components_[1].id == 'G' &&
                                                 components_[2].id == 'B');
    RgbaImage image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    uint8_t* out = image.pixels.data();
    std::array<uint8_t, 3> sample{};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x, out += 4) {
            for (size_t i = 0; i < components_.size(); ++i) {
                const Component& c = components_[i];
                const size_t sx = static_cast<size_t>(x / (maxH_ / c.h));
                const size_t sy = static_cast<size_t>(y / (maxV_ / c.v));
                sample[i] = planes[i][sy * static_cast<size_t>(c.blocksWide) * 8 + sx];
            }
            if (components_.size() == 1) {
                out[0] = out[1] = out[2] = sample[0];
            } else if (rgb) {
                std::copy(sample.begin(), sample.end(), out);
            } else {
                const float luma = sample[0];
                const float cb = static_cast<float>(sample[1]) - 128.0f;
                const float cr = static_cast<float>(sample[2]) - 128.0f;
                const auto channel = [](float value) { return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); };
                out[0] = channel(luma + 1.402f * cr);
                out[1] = channel(luma - 0.344136f * cb - 0.714136f * cr);
                out[2] = channel(luma + 1.772f * cb);
            }
            out[3] = 255;
        }
    }
    return image;
}

RgbaImage JpegDecoder::decode() {
    if (bytes_.size() < 2 || bytes_.u8(0) != kMarkerPrefix || bytes_.u8(1) != kSoi) fail();
    size_t pos = 2;
    for (;;) {
        // Markers may be preceded by fill bytes; stray bytes between segments are skipped.
        while (bytes_.has(pos, 2) && !(bytes_.u8(pos) == kMarkerPrefix && bytes_.u8(pos + 1) != kMarkerPrefix &&
                                       bytes_.u8(pos + 1) != 0)) {
            ++pos;
        }
        if (!bytes_.has(pos, 2)) {
            // A sequential picture whose every component was decoded needs no end marker.
            if (started_ && !progressive_ && complete()) return render();
            fail();
        }
        const uint8_t marker = bytes_.u8(pos + 1);
        pos += 2;
        if (marker == kEoi) {
            if (!started_ || (!progressive_ && !complete())) fail();
            return render();
        }
        if (marker == kTem || (marker >= kFirstRestart && marker <= kLastRestart)) continue;
        const size_t length = segment(pos);
        switch (marker) {
            case kSof0Baseline:
            case kSof1Extended: readFrame(pos, length, false); break;
            case kSof2Progressive: readFrame(pos, length, true); break;
            case kDht: readHuffman(pos, length); break;
            case kDqt: readQuant(pos, length); break;
            case kDri: readRestartInterval(pos, length); break;
            case kSos: {
                const Scan scan = readScanHeader(pos, length);
                if (!started_) startImage();
                if (++scans_ > kMaxScans) fail();
                try {
                    pos = decodeScan(scan, pos + length);
                } catch (const JpegDataError&) {
                    fail();
                }
                continue;
            }
            default:
                // Lossless, hierarchical and arithmetic-coded frames are not decoded.
                if (marker >= kSof3Lossless && marker <= kLastFrameMarker) fail();
                if (marker >= kApp0 && marker <= kLastApp) readApp(marker, pos, length);
                break;
        }
        pos += length;
    }
}

}  // namespace

RgbaImage decodeJpeg(const std::string& data) { return JpegDecoder(data).decode(); }

}  // namespace qv::core

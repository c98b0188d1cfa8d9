// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/image/decoder_test_support.h"
#include "core/image/jpeg_encode_test_support.h"

namespace qv::core {
namespace {

using test::errorOf;

using EncodeOptions = test::JpegEncodeOptions;
using test::libjpegEncode;

// A picture with smooth areas and hard edges, so that AC coefficients of every kind occur.
std::string testPattern(int width, int height, int components) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int edge = ((x / 9 + y / 7) % 3 == 0) ? 90 : 0;
            const int values[3] = {(x * 255 / width + edge) & 255, (y * 255 / height) & 255, (x * y / 4 + 40) & 255};
            for (int c = 0; c < components; ++c) out.push_back(static_cast<char>(values[c]));
        }
    }
    return out;
}

// libjpeg-turbo's decoding of the same file as RGBA, with plain (replicating)
// chroma upsampling as this decoder does.
std::vector<uint8_t> libjpegDecode(const std::string& file, int& width, int& height) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    info.do_fancy_upsampling = FALSE;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

int largestDifference(const RgbaImage& image, const std::vector<uint8_t>& reference) {
    int largest = 0;
    for (size_t i = 0; i < reference.size(); ++i) largest = std::max(largest, std::abs(image.pixels[i] - reference[i]));
    return largest;
}

struct JpegCase {
    const char* name;
    int width;
    int height;
    EncodeOptions options;
};

TEST(JpegDecoder, MatchesLibjpegWithinRounding) {
    const JpegCase cases[] = {
        {"420", 37, 23, {}},
        {"444", 16, 16, {.lumaH = 1, .lumaV = 1}},
        {"422", 41, 9, {.lumaH = 2, .lumaV = 1}},
        {"440", 8, 30, {.lumaH = 1, .lumaV = 2}},
        {"grey", 29, 31, {.components = 1}},
        {"optimized", 50, 20, {.optimize = true, .quality = 75}},
        {"restarts", 70, 45, {.restartRows = 1}},
        {"progressive-420", 63, 47, {.progressive = true}},
        {"progressive-grey", 17, 40, {.components = 1, .progressive = true}},
        {"progressive-restarts", 40, 40, {.lumaH = 1, .lumaV = 1, .progressive = true, .restartRows = 1}},
        {"quality-100", 24, 24, {.quality = 100}},
        {"one-pixel", 1, 1, {}},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = libjpegEncode(testPattern(c.width, c.height, c.options.components), c.width, c.height, c.options);
        test::writeDecoderSeed(test::SeedFormat::Jpeg, std::string("jpeg-") + c.name, file);
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> reference = libjpegDecode(file, width, height);
        const RgbaImage image = decodeJpeg(file);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.pixels.size(), reference.size());
        EXPECT_LE(largestDifference(image, reference), 3);
    }
}

TEST(JpegDecoder, DecodesTheLargestSide) {
    const std::string file = libjpegEncode(testPattern(1024, 8, 3), 1024, 8, {.quality = 50});
    const RgbaImage image = decodeJpeg(file);
    int width = 0;
    int height = 0;
    EXPECT_LE(largestDifference(image, libjpegDecode(file, width, height)), 3);
}

// Replaces the first marker segment of `marker` with `body` (after its length).
std::string withSegment(std::string file, uint8_t marker, const std::string& body) {
    for (size_t i = 2; i + 4 <= file.size();) {
        const size_t length = static_cast<uint8_t>(file[i + 2]) << 8 | static_cast<uint8_t>(file[i + 3]);
        if (static_cast<uint8_t>(file[i + 1]) == marker) {
            std::string segment{'\xFF', static_cast<char>(marker), static_cast<char>((body.size() + 2) >> 8),
                                static_cast<char>((body.size() + 2) & 0xFF)};
            return file.substr(0, i) + segment + body + file.substr(i + 2 + length);
        }
        i += 2 + length;
    }
    ADD_FAILURE() << "no marker " << int(marker);
    return file;
}

std::string frameBody(const std::string& file) {
    const size_t at = file.find("\xFF\xC0");
    const size_t length = static_cast<uint8_t>(file[at + 2]) << 8 | static_cast<uint8_t>(file[at + 3]);
    return file.substr(at + 4, length - 2);
}

TEST(JpegDecoder, RejectsMalformedFiles) {
    const std::string good = libjpegEncode(testPattern(24, 16, 3), 24, 16, {});
    const std::string frame = frameBody(good);
    // Frame body: precision, height, width, count, then id, sampling, table of each component.
    const auto frameWith = [&](std::initializer_list<std::pair<size_t, int>> changes) {
        std::string body = frame;
        for (const auto& [at, value] : changes) body[at] = static_cast<char>(value);
        return withSegment(good, 0xC0, body);
    };
    std::string arithmetic = good;
    arithmetic[arithmetic.find("\xFF\xC0") + 1] = '\xC9';
    std::string lossless = good;
    lossless[lossless.find("\xFF\xC0") + 1] = '\xC3';
    const size_t scan = good.find("\xFF\xDA");
    std::string noHuffman = good;
    for (size_t at = noHuffman.find("\xFF\xC4"); at < scan; at = noHuffman.find("\xFF\xC4", at + 1)) noHuffman[at + 1] = '\xE5';
    std::string damagedScan = good;
    for (size_t i = scan + 20; i < good.size() - 2; ++i) damagedScan[i] = '\xFF';

    const struct {
        const char* name;
        std::string file;
        const char* error;
    } cases[] = {
        {"empty", "", "Invalid JPEG file"},
        {"not-jpeg", "GIF89a-and-more", "Invalid JPEG file"},
        {"soi-only", "\xFF\xD8", "Invalid JPEG file"},
        {"headers-only", good.substr(0, scan), "Invalid JPEG file"},
        {"twelve-bit", frameWith({{0, 12}}), "Invalid JPEG file"},
        {"arithmetic", arithmetic, "Invalid JPEG file"},
        {"lossless", lossless, "Invalid JPEG file"},
        {"no-huffman-tables", noHuffman, "Invalid JPEG file"},
        {"sampling-5", frameWith({{7, 0x51}}), "Invalid JPEG file"},
        {"sampling-3-against-2", frameWith({{7, 0x33}, {10, 0x22}}), "Invalid JPEG file"},
        {"four-components", frameWith({{5, 4}}), "Invalid JPEG file"},
        {"too-wide", frameWith({{3, 0x04}, {4, 0x01}}), "Image size must be 1..1024 pixels"},
        {"zero-high", frameWith({{1, 0}, {2, 0}}), "Image size must be 1..1024 pixels"},
        {"huge", frameWith({{1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}}), "Image size must be 1..1024 pixels"},
        {"truncated-scan", good.substr(0, scan + 40), "JPEG pixels are incomplete"},
        {"damaged-scan", damagedScan, "JPEG pixels are incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(decodeJpeg, c.file), c.error);
        test::writeDecoderSeed(test::SeedFormat::Jpeg, std::string("jpeg-bad-") + c.name, c.file);
    }
}

TEST(JpegDecoder, SurvivesTruncationAndDamage) {
    test::expectRobust(decodeJpeg, libjpegEncode(testPattern(20, 12, 3), 20, 12, {.restartRows = 1}));
    test::expectRobust(decodeJpeg, libjpegEncode(testPattern(18, 18, 3), 18, 18, {.progressive = true}));
}

}  // namespace
}  // namespace qv::core

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "core/image/decoder_test_support.h"
#include "testing/fixtures/image_writer.h"

namespace qv::core {
namespace {

using test::bytes;
using test::errorOf;
using test::pixelsOf;
using testing::PngSpec;

// A reference file from libpng itself: real deflate compression, and every
// filter type chosen row by row by its own heuristics.
std::string libpngWrite(const PngSpec& spec) {
    struct Sink {
        std::string bytes;
    } sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3) {
        palette.push_back({static_cast<png_byte>(spec.palette[i]), static_cast<png_byte>(spec.palette[i + 1]),
                           static_cast<png_byte>(spec.palette[i + 2])});
    }
    const size_t rowSize = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows;
    for (size_t y = 0; y < spec.height; ++y) {
        rows.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(spec.rows.data() + y * rowSize)));
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the reference file";
        return {};
    }
    png_set_write_fn(
        png, &sink,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<Sink*>(png_get_io_ptr(p))->bytes.append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
                 spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return sink.bytes;
}

std::string gradientRgba(uint32_t width, uint32_t height) {
    std::string out;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            out += bytes({int(x * 5 + y), int(y * 7), int((x * y) & 0xFF), int(255 - x)});
        }
    }
    return out;
}

struct ColourCase {
    const char* name;
    uint8_t colourType;
    uint8_t depth;
    std::string row;  // one row of three pixels
    std::string palette;
    std::string transparency;
    std::string expected;  // R, G, B, A of the three pixels
};

TEST(PngDecoder, DecodesEveryColourTypeAndDepth) {
    const std::string palette = bytes({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    const std::vector<ColourCase> cases = {
        {"grey1", 0, 1, bytes({0b10100000}), "", "", bytes({255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255})},
        {"grey2", 0, 2, bytes({0b11011000}), "", "", bytes({255, 255, 255, 255, 85, 85, 85, 255, 170, 170, 170, 255})},
        {"grey4", 0, 4, bytes({0xF0, 0x70}), "", "", bytes({255, 255, 255, 255, 0, 0, 0, 255, 119, 119, 119, 255})},
        {"grey8", 0, 8, bytes({0x00, 0x80, 0xFF}), "", "", bytes({0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255})},
        {"grey16", 0, 16, bytes({0x12, 0x34, 0xFF, 0x00, 0x00, 0x01}), "", "",
         bytes({0x12, 0x12, 0x12, 255, 255, 255, 255, 255, 0, 0, 0, 255})},
        {"grey8-key", 0, 8, bytes({0x00, 0x80, 0xFF}), "", bytes({0x00, 0x80}),
         bytes({0, 0, 0, 255, 128, 128, 128, 0, 255, 255, 255, 255})},
        {"grey2-key", 0, 2, bytes({0b11011000}), "", bytes({0x00, 0x01}),
         bytes({255, 255, 255, 255, 85, 85, 85, 0, 170, 170, 170, 255})},
        {"grey16-key", 0, 16, bytes({0x12, 0x34, 0xFF, 0x00, 0x00, 0x01}), "", bytes({0x00, 0x01}),
         bytes({0x12, 0x12, 0x12, 255, 255, 255, 255, 255, 0, 0, 0, 0})},
        {"rgb8", 2, 8, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), "", "", bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255})},
        {"rgb8-key", 2, 8, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), "", bytes({0, 4, 0, 5, 0, 6}),
         bytes({1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255})},
        {"rgb16", 2, 16, bytes({1, 9, 2, 9, 3, 9, 4, 0, 5, 0, 6, 0, 7, 1, 8, 1, 9, 1}), "", "",
         bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255})},
        {"grey-alpha8", 4, 8, bytes({10, 0, 20, 128, 30, 255}), "", "",
         bytes({10, 10, 10, 0, 20, 20, 20, 128, 30, 30, 30, 255})},
        {"grey-alpha16", 4, 16, bytes({10, 1, 0, 1, 20, 1, 128, 1, 30, 1, 255, 1}), "", "",
         bytes({10, 10, 10, 0, 20, 20, 20, 128, 30, 30, 30, 255})},
        {"rgba8", 6, 8, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), "", "",
         bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"rgba16", 6, 16, bytes({1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0}), "", "",
         bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"palette1", 3, 1, bytes({0b01000000}), palette, "", bytes({10, 20, 30, 255, 40, 50, 60, 255, 10, 20, 30, 255})},
        {"palette2", 3, 2, bytes({0b11100100}), palette, bytes({7}),
         bytes({100, 110, 120, 255, 70, 80, 90, 255, 40, 50, 60, 255})},
        {"palette4", 3, 4, bytes({0x03, 0x10}), palette, bytes({7, 8, 9}),
         bytes({10, 20, 30, 7, 100, 110, 120, 255, 40, 50, 60, 8})},
        {"palette8", 3, 8, bytes({2, 1, 0}), palette, bytes({7, 8}),
         bytes({70, 80, 90, 255, 40, 50, 60, 8, 10, 20, 30, 7})},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        PngSpec spec;
        spec.width = 3;
        spec.colourType = c.colourType;
        spec.bitDepth = c.depth;
        spec.rows = c.row;
        spec.palette = c.palette;
        spec.transparency = c.transparency;
        const std::string file = testing::writePng(spec);
        test::writeDecoderSeed(test::SeedFormat::Png, std::string("png-") + c.name, file);
        const RgbaImage image = decodePng(file);
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 1);
        EXPECT_EQ(pixelsOf(image), c.expected);
    }
}

TEST(PngDecoder, UndoesEveryFilterType) {
    PngSpec rgba;
    rgba.width = 7;
    rgba.height = 10;
    rgba.rows = gradientRgba(7, 10);
    rgba.filters = {0, 1, 2, 3, 4, 4, 3, 2, 1};
    EXPECT_EQ(pixelsOf(decodePng(testing::writePng(rgba))), rgba.rows);

    // Grey at 2 bits: the filter unit is one byte although a pixel is smaller.
    PngSpec grey;
    grey.width = 9;
    grey.height = 5;
    grey.colourType = 0;
    grey.bitDepth = 2;
    grey.rows = bytes({0x1B, 0xE4, 0x40, 0xFF, 0x00, 0xC0, 0x55, 0xAA, 0x80, 0x27, 0x72, 0x00, 0x93, 0x39, 0xC0});
    grey.filters = {1, 2, 3, 4, 0};
    const std::string file = testing::writePng(grey);
    test::writeDecoderSeed(test::SeedFormat::Png, "png-grey2-filters", file);
    const RgbaImage image = decodePng(file);
    const auto* raw = reinterpret_cast<const uint8_t*>(grey.rows.data());
    for (size_t y = 0; y < 5; ++y) {
        for (size_t x = 0; x < 9; ++x) {
            const int sample = (raw[y * 3 + x / 4] >> (6 - 2 * (x % 4))) & 3;
            EXPECT_EQ(image.pixels[(y * 9 + x) * 4], sample * 85) << x << "," << y;
        }
    }
}

TEST(PngDecoder, MatchesFilesWrittenByLibpng) {
    PngSpec rgba;
    rgba.width = 61;
    rgba.height = 47;
    rgba.rows = gradientRgba(61, 47);
    const std::string rgbaFile = libpngWrite(rgba);
    test::writeDecoderSeed(test::SeedFormat::Png, "png-libpng-rgba", rgbaFile);
    const RgbaImage image = decodePng(rgbaFile);
    EXPECT_EQ(image.width, 61);
    EXPECT_EQ(image.height, 47);
    EXPECT_EQ(pixelsOf(image), rgba.rows);

    PngSpec rgb16;
    rgb16.width = 33;
    rgb16.height = 20;
    rgb16.colourType = 2;
    rgb16.bitDepth = 16;
    std::string expected;
    for (uint32_t i = 0; i < 33 * 20; ++i) {
        rgb16.rows += bytes({int(i & 0xFF), int(i >> 2 & 0xFF), int(i * 3 & 0xFF), 0x55, int(i >> 4), 0xAA});
        expected += bytes({int(i & 0xFF), int(i * 3 & 0xFF), int(i >> 4), 255});
    }
    EXPECT_EQ(pixelsOf(decodePng(libpngWrite(rgb16))), expected);

    PngSpec indexed;
    indexed.width = 20;
    indexed.height = 3;
    indexed.colourType = 3;
    indexed.bitDepth = 4;
    for (int i = 0; i < 16; ++i) indexed.palette += bytes({i * 16, 255 - i, i});
    expected.clear();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 20; x += 2) {
            const int a = (x + y) % 16, b = (x + 1 + y) % 16;
            indexed.rows += bytes({a << 4 | b});
            expected += bytes({a * 16, 255 - a, a, 255, b * 16, 255 - b, b, 255});
        }
    }
    const std::string indexedFile = libpngWrite(indexed);
    test::writeDecoderSeed(test::SeedFormat::Png, "png-libpng-palette4", indexedFile);
    EXPECT_EQ(pixelsOf(decodePng(indexedFile)), expected);
}

TEST(PngDecoder, AcceptsTheLargestSideAndIgnoresExtraData) {
    PngSpec wide;
    wide.width = 1024;
    wide.colourType = 0;
    wide.rows.assign(1024, '\x42');
    const RgbaImage image = decodePng(testing::writePng(wide));
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.pixels[4 * 1023], 0x42);

    // Rows beyond the picture's height inflate into nothing the decoder reads.
    PngSpec spec;
    spec.width = 2;
    spec.colourType = 0;
    spec.rows = bytes({1, 2});
    std::string file(testing::pngSignature());
    file += testing::pngChunk("IHDR", testing::pngHeaderBody(2, 1, 8, 0));
    file += testing::pngChunk("IDAT", testing::zlibStored(bytes({0, 1, 2, 0, 9, 9, 0, 9, 9})));
    file += testing::pngChunk("IEND", "");
    EXPECT_EQ(pixelsOf(decodePng(file)), bytes({1, 1, 1, 255, 2, 2, 2, 255}));
}

// A file from its IHDR body, optional extra chunks and the zlib stream of its rows.
std::string pngFile(const std::string& header, const std::string& extra, const std::string& idat) {
    std::string file(testing::pngSignature());
    file += testing::pngChunk("IHDR", header);
    file += extra;
    file += testing::pngChunk("IDAT", idat);
    file += testing::pngChunk("IEND", "");
    return file;
}

TEST(PngDecoder, RejectsMalformedFiles) {
    const std::string signature(testing::pngSignature());
    const std::string header1x1 = testing::pngHeaderBody(1, 1, 8, 0);
    const std::string oneGreyRow = testing::zlibStored(bytes({0, 7}));
    std::string withoutHeader = signature + testing::pngChunk("IEND", "") + std::string(12, '\0');
    std::string chunkTooLong = signature + testing::pngChunk("IHDR", header1x1);
    chunkTooLong[11] = 14;
    std::string badCompression = testing::pngHeaderBody(1, 1, 8, 0);
    badCompression[10] = 1;
    std::string badFilterMethod = testing::pngHeaderBody(1, 1, 8, 0);
    badFilterMethod[11] = 1;
    const std::string idatTooLarge = testing::pngChunk("IDAT", std::string(2'100'000, '\0'));

    const struct {
        const char* name;
        std::string file;
        const char* error;
    } cases[] = {
        {"empty", "", "Invalid PNG signature"},
        {"seven-bytes", signature.substr(0, 7), "Invalid PNG signature"},
        {"wrong-signature", "\x89PNG\r\n\x1a\r" + std::string(30, '\0'), "Invalid PNG signature"},
        {"signature-only", signature + bytes({0, 0, 0, 0}), "Image size must be 1..1024 pixels"},
        {"no-header", withoutHeader, "Image size must be 1..1024 pixels"},
        {"chunk-too-long", chunkTooLong, "PNG chunk is incomplete"},
        {"short-header", pngFile(header1x1.substr(0, 12), "", oneGreyRow), "Invalid PNG header"},
        {"compression", pngFile(badCompression, "", oneGreyRow), "PNG compression type is not supported"},
        {"filter-method", pngFile(badFilterMethod, "", oneGreyRow), "PNG compression type is not supported"},
        {"too-wide", pngFile(testing::pngHeaderBody(1025, 1, 8, 0), "", oneGreyRow),
         "Image size must be 1..1024 pixels"},
        {"zero-high", pngFile(testing::pngHeaderBody(1, 0, 8, 0), "", oneGreyRow), "Image size must be 1..1024 pixels"},
        {"huge", pngFile(testing::pngHeaderBody(0xFFFFFFFF, 0xFFFFFFFF, 8, 6), "", oneGreyRow),
         "Image size must be 1..1024 pixels"},
        {"interlaced", pngFile(testing::pngHeaderBody(1, 1, 8, 0, 1), "", oneGreyRow),
         "Interlaced PNG is not supported; save the image without interlacing"},
        {"rgb4", pngFile(testing::pngHeaderBody(1, 1, 4, 2), "", oneGreyRow), "PNG colour type is not supported"},
        {"palette16", pngFile(testing::pngHeaderBody(1, 1, 16, 3), "", oneGreyRow), "PNG colour type is not supported"},
        {"grey3", pngFile(testing::pngHeaderBody(1, 1, 3, 0), "", oneGreyRow), "PNG colour type is not supported"},
        {"type5", pngFile(testing::pngHeaderBody(1, 1, 8, 5), "", oneGreyRow), "PNG colour type is not supported"},
        {"no-palette", pngFile(testing::pngHeaderBody(1, 1, 8, 3), "", oneGreyRow), "PNG palette is missing"},
        {"palette-index", pngFile(testing::pngHeaderBody(1, 1, 8, 3), testing::pngChunk("PLTE", bytes({1, 2, 3, 4, 5, 6})),
                                  testing::zlibStored(bytes({0, 2}))),
         "Invalid PNG palette index"},
        {"too-few-rows", pngFile(testing::pngHeaderBody(1, 2, 8, 0), "", oneGreyRow), "PNG data could not be decompressed"},
        {"not-zlib", pngFile(header1x1, "", "garbage-garbage"), "PNG data could not be decompressed"},
        {"no-idat", signature + testing::pngChunk("IHDR", header1x1) + testing::pngChunk("IEND", ""),
         "PNG data could not be decompressed"},
        {"filter-5", pngFile(header1x1, "", testing::zlibStored(bytes({5, 7}))), "Invalid PNG filter"},
        {"idat-too-large", pngFile(header1x1, idatTooLarge + idatTooLarge, oneGreyRow), "PNG data is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(decodePng, c.file), c.error);
        if (c.file.size() < 4096) test::writeDecoderSeed(test::SeedFormat::Png, std::string("png-bad-") + c.name, c.file);
    }
}

TEST(PngDecoder, PaletteHoldsAtMost256EntriesAcrossChunks) {
    std::string plte;
    for (int i = 0; i < 200; ++i) plte += bytes({i, i, i});
    // 400 entries offered in two chunks: index 255 exists, and is the 56th of the second chunk.
    const std::string file = pngFile(testing::pngHeaderBody(2, 1, 8, 3),
                                     testing::pngChunk("PLTE", plte) + testing::pngChunk("PLTE", plte),
                                     testing::zlibStored(bytes({0, 255, 199})));
    EXPECT_EQ(pixelsOf(decodePng(file)), bytes({55, 55, 55, 255, 199, 199, 199, 255}));
}

TEST(PngDecoder, SurvivesTruncationAndDamage) {
    PngSpec spec;
    spec.width = 9;
    spec.height = 4;
    spec.colourType = 3;
    spec.bitDepth = 4;
    spec.palette = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
    spec.transparency = bytes({0, 128});
    spec.rows = bytes({0x01, 0x20, 0x12, 0x01, 0x20, 0x00, 0x11, 0x22, 0x00, 0x20, 0x10, 0x00, 0x01, 0x02, 0x10, 0x22,
                       0x11, 0x00, 0x12, 0x20});
    spec.filters = {0, 1, 2, 4};
    test::expectRobust(decodePng, testing::writePng(spec));
    PngSpec rgba;
    rgba.width = 12;
    rgba.height = 9;
    rgba.rows = gradientRgba(12, 9);
    test::expectRobust(decodePng, libpngWrite(rgba));
}

}  // namespace
}  // namespace qv::core

#include "ui/toolkit/cairo/image_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace qv::render {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

constexpr png_size_t kPngReadChunk = 512;

enum class Format { kNone, kPng, kWebp, kJpeg };

Format sniff(std::string_view b) {
    if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return Format::kPng;
    if (b.size() > 13 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0 && b.compare(12, 2, "VP") == 0)
        return Format::kWebp;
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
        static_cast<unsigned char>(b[2]) == 0xFF)
        return Format::kJpeg;
    return Format::kNone;
}

// A buffer made without any object of automatic storage, for the decoders
// that leave by longjmp.
PixelBuffer* newRawPixels(std::uint32_t width, std::uint32_t height, bool opaque) {
    auto* p = new (std::nothrow) PixelBuffer();
    if (p == nullptr) return nullptr;
    p->width = static_cast<std::int32_t>(width);
    p->height = static_cast<std::int32_t>(height);
    p->opaque = opaque;
    p->data.reset(new (std::nothrow) std::uint8_t[p->byteSize()]());
    if (!p->data) {
        delete p;
        return nullptr;
    }
    return p;
}

void premultiplyInPlace(PixelBuffer& pixels) {
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        std::uint32_t* row = pixels.row(y);
        for (std::int32_t x = 0; x < pixels.width; ++x) row[x] = premultiply(row[x]);
    }
}

// ---- PNG (libpng reports errors by longjmp: the frames it jumps over hold
// no C++ objects with destructors).

struct PngReadState {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (length > s->size - s->pos) png_error(png, "truncated");
    std::memcpy(out, s->data + s->pos, length);
    s->pos += length;
}

void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Returns the decoded pixels, or null. `header` is set once the size is known
// and accepted, so that a later failure keeps the rows decoded so far.
PixelBuffer* decodePngRows(png_structp png, png_infop info, PixelBuffer* volatile* out) {
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (!bitmapSizeAllowed(width, height)) return nullptr;
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return nullptr;

    // Handed to the caller before the rows are read: a longjmp below leaves it
    // with what was decoded.
    *out = newRawPixels(width, height, !hasAlpha);
    if (*out == nullptr) return nullptr;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>((*out)->row(static_cast<std::int32_t>(y))), nullptr);
        }
    }
    return *out;
}

std::shared_ptr<PixelBuffer> decodePng(std::string_view bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (png == nullptr) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    PngReadState state{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    png_set_read_fn(png, &state, pngRead);
    // Small reads of the image data, so that a file cut short still yields
    // the rows before the cut (libpng would otherwise ask for it all at once).
    png_set_compression_buffer_size(png, kPngReadChunk);
    PixelBuffer* volatile decoded = nullptr;
    if (setjmp(png_jmpbuf(png)) == 0) decodePngRows(png, info, &decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    std::shared_ptr<PixelBuffer> result(decoded);
    if (result && !result->opaque) premultiplyInPlace(*result);
    return result;
}

// ---- WebP: the incremental decoder keeps the rows of a cut-off file.

std::shared_ptr<PixelBuffer> decodeWebp(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK) return nullptr;
    if (!bitmapSizeAllowed(features.width, features.height)) return nullptr;
    auto pixels = allocatePixels(features.width, features.height);
    if (!pixels) return nullptr;
    pixels->opaque = features.has_alpha == 0;

    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) return nullptr;
    config.output.colorspace = MODE_bgrA;  // premultiplied B, G, R, A
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels->data.get();
    config.output.u.RGBA.stride = static_cast<int>(pixels->stride());
    config.output.u.RGBA.size = pixels->byteSize();
    WebPIDecoder* decoder = WebPIDecode(nullptr, 0, &config);
    if (decoder == nullptr) return nullptr;
    const VP8StatusCode status = WebPIUpdate(decoder, data, bytes.size());
    WebPIDelete(decoder);
    WebPFreeDecBuffer(&config.output);
    switch (status) {
        case VP8_STATUS_OK:
        case VP8_STATUS_SUSPENDED:
        case VP8_STATUS_NOT_ENOUGH_DATA:
        case VP8_STATUS_BITSTREAM_ERROR: return pixels;
        default: return nullptr;
    }
}

// ---- JPEG (libjpeg reports fatal errors by longjmp as well).

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegMessage(j_common_ptr) {}

std::uint32_t fromCmyk(const JSAMPLE* p, bool inverted) {
    std::uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return 0xFF000000u | ((c * k + 127) / 255 << 16) | ((m * k + 127) / 255 << 8) | ((y * k + 127) / 255);
}

PixelBuffer* decodeJpegRows(jpeg_decompress_struct* jpeg, PixelBuffer* volatile* out, JSAMPLE* cmykRow) {
    jpeg_read_header(jpeg, TRUE);
    if (!bitmapSizeAllowed(jpeg->image_width, jpeg->image_height)) return nullptr;
    const bool cmyk = jpeg->jpeg_color_space == JCS_CMYK || jpeg->jpeg_color_space == JCS_YCCK;
    jpeg->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(jpeg);
    if (jpeg->output_width != jpeg->image_width || jpeg->output_height != jpeg->image_height ||
        jpeg->output_components != 4)
        return nullptr;
    *out = newRawPixels(jpeg->output_width, jpeg->output_height, true);
    if (*out == nullptr) return nullptr;
    const bool inverted = jpeg->saw_Adobe_marker != 0;
    while (jpeg->output_scanline < jpeg->output_height) {
        const auto y = static_cast<std::int32_t>(jpeg->output_scanline);
        std::uint32_t* row = (*out)->row(y);
        if (!cmyk) {
            JSAMPROW target = reinterpret_cast<JSAMPROW>(row);
            if (jpeg_read_scanlines(jpeg, &target, 1) != 1) break;
            continue;
        }
        if (jpeg_read_scanlines(jpeg, &cmykRow, 1) != 1) break;
        for (std::int32_t x = 0; x < (*out)->width; ++x) row[x] = fromCmyk(cmykRow + x * 4, inverted);
    }
    return *out;
}

std::shared_ptr<PixelBuffer> decodeJpeg(std::string_view bytes) {
    jpeg_decompress_struct jpeg;
    JpegError error;
    jpeg.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegExit;
    error.manager.output_message = jpegMessage;
    PixelBuffer* volatile decoded = nullptr;
    JSAMPLE* volatile cmykRow = nullptr;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&jpeg);
        jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        cmykRow = new JSAMPLE[static_cast<std::size_t>(kMaxBitmapSide) * 4];
        decodeJpegRows(&jpeg, &decoded, cmykRow);
        // Leftover data after the last row is no concern of ours.
    }
    jpeg_destroy_decompress(&jpeg);
    delete[] cmykRow;
    return std::shared_ptr<PixelBuffer>(decoded);
}

}  // namespace

std::shared_ptr<PixelBuffer> decodeImage(std::string_view bytes) {
    std::shared_ptr<PixelBuffer> pixels;
    switch (sniff(bytes)) {
        case Format::kPng: pixels = decodePng(bytes); break;
        case Format::kWebp: pixels = decodeWebp(bytes); break;
        case Format::kJpeg: pixels = decodeJpeg(bytes); break;
        case Format::kNone: break;
    }
    if (pixels) pixels->immutable = true;
    return pixels;
}

}  // namespace qv::render

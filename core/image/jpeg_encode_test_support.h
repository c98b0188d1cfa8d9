#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>
#include <string>

namespace qv::core::test {

struct JpegEncodeOptions {
    int components = 3;
    int lumaH = 2;  // sampling of the first component; chroma stays 1 x 1
    int lumaV = 2;
    bool progressive = false;
    int restartRows = 0;
    bool optimize = false;
    int quality = 90;
};

// Reference files from libjpeg-turbo's own encoder: `samples` holds the rows
// of `components` bytes a pixel, top first. Tests that link JPEG::JPEG only.
inline std::string libjpegEncode(const std::string& samples, int width, int height,
                                 const JpegEncodeOptions& options = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = options.components;
    info.in_color_space = options.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.components == 3) {
        info.comp_info[0].h_samp_factor = options.lumaH;
        info.comp_info[0].v_samp_factor = options.lumaV;
    }
    if (options.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = options.restartRows;
    info.optimize_coding = options.optimize ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    const auto stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(options.components);
    while (info.next_scanline < info.image_height) {
        auto* row = reinterpret_cast<JSAMPROW>(const_cast<char*>(samples.data() + info.next_scanline * stride));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

}  // namespace qv::core::test

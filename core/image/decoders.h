#pragma once

#include <string>

#include "core/image/rgba_image.h"

// Decoders of picture files a player brings in from outside (clan symbols).
// They trust nothing in the file: every failure is a std::runtime_error with a
// fixed English text, and nothing larger than the picture size limit allows is
// ever allocated.
namespace qv::core {

RgbaImage decodePng(const std::string& data);
RgbaImage decodeBmp(const std::string& data);
RgbaImage decodeTga(const std::string& data);
// Baseline, extended and progressive Huffman-coded JPEG with 8-bit samples:
// grey, YCbCr or RGB, whole-number chroma subsampling.
RgbaImage decodeJpeg(const std::string& data);

}  // namespace qv::core

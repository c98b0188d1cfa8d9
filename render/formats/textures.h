#pragma once

// Texture files: WebP streams and NTF records (versions 3, 4 and 7; raw 16-
// and 32-bit formats and DXT1-5 blocks) decoded into RGBA8 images; static
// textures read by path (with raw ".rgba" images and precompressed
// companions); and the stream records embedded in terrain files.
//
// Every failure is a std::runtime_error ("Invalid WebP bounds: ",
// "Unsupported NTF version: ", "empty texture", "Unsupported texture
// format: ", "truncated NTF7 row", "FX texture bounds", "Truncated texture
// stream ", ... and the reader's own texts); the image passed in is replaced
// only on success.

#include <string>

#include "render/formats/asset_loader.h"
#include "render/formats/byte_reader.h"
#include "render/records/texture_image.h"

namespace m3 {

using qv::render::TextureImage;

// Decodes the texture at the reader's position (the top level only) and
// leaves the reader right after the WebP stream or the top-level pixels.
// Version 7 payloads need the asset set's texture key (installAssetKeys);
// without it they are an unsupported version. A reader that owns its bytes
// has such a payload deciphered where it lies; borrowed bytes stay as they
// are.
void readTexture(TextureImage& image, ByteReader& reader);

// The texture file at `path` (used as given): a raw ".rgba" image (sides 1 to
// 512, nothing after the pixels) or a texture for readTexture. Its companion
// "live/pc-static-textures/v1/" + path + ".dds" becomes the image's shared
// payload when it holds 5 to 25,165,824 bytes and starts with the 32-bit
// FNV-1a digest of the texture file; any other companion, or none, is
// ignored silently.
TextureImage readStaticTexture(const AssetLoader& loader, const std::string& path);

// One opaque white pixel: the texture of a part or plug that names none.
TextureImage whiteTexture();

// One stream record (WebP, or an NTF record whose sixth field is the mipmap
// flag, in DXT1, DXT3, DXT5 or formats 23 to 26): decodes its top level and
// leaves the reader after the whole record, mip chains included, and never
// before the decoded top level.
void readStreamTexture(TextureImage& image, ByteReader& reader);

}  // namespace m3

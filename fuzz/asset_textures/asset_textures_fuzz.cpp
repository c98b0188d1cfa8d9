#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/formats/format_settings.h"
#include "render/formats/textures.h"

namespace {

// Every decoded image is whole: its pixels are exactly width x height x 4.
void checkImage(const m3::TextureImage& image) {
    if (image.width < 1 || image.width > 4096 || image.height < 1 || image.height > 4096 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        __builtin_trap();
    }
}

void installKey() {
    static const bool installed = [] {
        m3::FormatSettings settings;
        settings.textureKey = m3::AssetKey{0x3c, 0x11, 0x9a, 0x04, 0xe7, 0x52, 0x68, 0xbd,
                                           0x0f, 0x21, 0x77, 0xc9, 0x5e, 0x80, 0x16, 0xa3};
        m3::installFormatSettings(settings);
        return true;
    }();
    (void)installed;
}

}  // namespace

// The first byte picks the reader: 0 a texture, 1 a run of stream records,
// 2 a static ".rgba" image, 3 a static texture whose companion is the same
// bytes. The rest is the file. Readers fail only with std::runtime_error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    installKey();
    std::vector<std::uint8_t> file(data + 1, data + size);
    try {
        switch (data[0] % 4) {
            case 0: {
                m3::ByteReader reader(std::move(file), "fuzz.dxt");
                m3::TextureImage image;
                m3::readTexture(image, reader);
                checkImage(image);
                break;
            }
            case 1: {
                m3::ByteReader reader(std::move(file), "fuzz.tct");
                while (reader.remaining() > 0) {
                    const std::uint64_t before = reader.position();
                    m3::TextureImage image;
                    m3::readStreamTexture(image, reader);
                    checkImage(image);
                    if (reader.position() <= before) __builtin_trap();
                }
                break;
            }
            default: {
                const std::string path = data[0] % 4 == 2 ? "fx/fuzz.rgba" : "fx/fuzz.dxt";
                const m3::AssetLoader loader = [&file](const std::string&) { return file; };
                checkImage(m3::readStaticTexture(loader, path));
                break;
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}

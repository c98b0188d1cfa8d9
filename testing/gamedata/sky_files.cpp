#include "testing/gamedata/sky_files.h"

#include <cstdio>

#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/text_catalogs.h"

namespace qv::testing {

std::string writeSkySchedule(const render::SkySchedule& schedule) {
    std::ostringstream out = catalogTextStream();
    out << "# own-lumora-sky-v2: generated\n# zone, sky and day change lines\n";
    for (const auto& [zone, sky] : schedule.zones) out << "zone " << zone << ' ' << sky << '\n';
    for (const auto& [name, sky] : schedule.skies) {
        out << "sky " << name << ' ' << sky.number << '\n';
        for (const render::SkyChange& change : sky.changes) {
            char colours[40];
            std::snprintf(colours, sizeof colours, "0x%06x 0x%06x", unsigned(change.colorA), unsigned(change.colorB));
            out << "c " << change.kind << ' ' << change.second << ' ' << colours << ' ' << change.value << '\n';
        }
    }
    return out.str();
}

std::string skyTexturePath(const std::string& name) { return "live/sky/own-" + name + ".bin"; }

std::string writeSkyTexture(const RgbaImage& image) {
    ByteWriter out;
    out.u16(std::uint16_t(image.width)).u16(std::uint16_t(image.height)).u8(4).append(image.pixels);
    return out.take();
}

std::array<std::vector<std::uint8_t>, 7> plainSkyTextureFiles() {
    std::array<std::vector<std::uint8_t>, 7> files;
    for (std::size_t slot = 0; slot < files.size(); ++slot) {
        RgbaImage image;
        image.width = int(slot) + 1;
        image.height = 2;
        image.pixels.resize(std::size_t(image.width * image.height * 4));
        const auto shade = std::uint8_t(16 * slot);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) image.setTexel(x, y, {shade, std::uint8_t(255 - shade), 40, 255});
        }
        files[slot] = toVector(writeSkyTexture(image));
    }
    return files;
}

}  // namespace qv::testing

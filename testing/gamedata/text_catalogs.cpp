#include "testing/gamedata/text_catalogs.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace qv::testing {

std::string writeCameraConfig(const CameraConfig& config) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "fov " << config.fov << '\n'
        << "distance " << config.distance << '\n'
        << "pitch " << config.pitch << '\n'
        << "sensitivity " << config.sensitivity << '\n'
        << "collision " << (config.collision ? 1 : 0) << '\n';
    return out.str();
}

std::ostringstream catalogTextStream() {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(9);
    return out;
}

}  // namespace qv::testing

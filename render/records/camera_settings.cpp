#include "render/records/camera_settings.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace qv::render {
namespace {

constexpr std::size_t kMaxTextBytes = 4096;

bool within(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

void CameraSettings::parse(const std::string& text) {
    if (text.size() > kMaxTextBytes) throw std::runtime_error("Camera settings too large");
    CameraSettings working = *this;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string key;
    while (in >> key) {
        // The value is read before the key is looked at, so a trailing key
        // fails as a missing value whatever it names.
        float value = 0.0f;
        if (!(in >> value) || !std::isfinite(value)) throw std::runtime_error("Invalid camera value");
        if (key == "fov") {
            working.fov = value;
        } else if (key == "distance") {
            working.distance = value;
        } else if (key == "pitch") {
            working.pitch = value;
        } else if (key == "sensitivity") {
            working.sensitivity = value;
        } else if (key == "collision") {
            if (value != 0.0f && value != 1.0f) throw std::runtime_error("Invalid camera collision flag");
            working.collision = value != 0.0f;
        } else {
            throw std::runtime_error("Unknown camera setting: " + key);
        }
    }
    working.validate();
    *this = working;
}

void CameraSettings::validate() const {
    if (!within(fov, 35.0f, 90.0f) || !within(distance, 1.5f, 70.0f) || !within(pitch, 5.0f, 75.0f) ||
        !within(sensitivity, 0.25f, 4.0f)) {
        throw std::runtime_error("Invalid camera settings");
    }
}

std::string CameraSettings::toText() const {
    validate();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "fov " << fov << "\ndistance " << distance << "\npitch " << pitch << "\nsensitivity " << sensitivity
        << "\ncollision " << (collision ? 1 : 0) << "\n";
    return out.str();
}

}  // namespace qv::render

#pragma once

// Writers of the text catalogs under the data folder: whitespace-separated
// tokens as the catalog readers take them.

#include <sstream>
#include <string>

namespace qv::testing {

// "camera.cfg" in the canonical form: five "key value" lines in the order
// fov, distance, pitch, sensitivity, collision, floats in the default stream
// format.
struct CameraConfig {
    float fov = 60.0f;
    float distance = 12.0f;
    float pitch = 30.0f;
    float sensitivity = 1.0f;
    bool collision = true;
};

std::string writeCameraConfig(const CameraConfig& config);

// A stream for catalog text: the classic locale whatever the process's, and
// nine significant digits so every float reads back exactly.
std::ostringstream catalogTextStream();

}  // namespace qv::testing

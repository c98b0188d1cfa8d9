#pragma once

#include <string>

namespace qv::render {

// The five settings of the follow camera, as the project's "camera.cfg" and
// the player's saved "camera-v2.cfg" hold them: pairs of a key and a number,
// separated by any whitespace, the last pair of a key winning. A fresh record
// holds the engine's initial values, which are valid.
struct CameraSettings {
    float fov = 60.0f;          // degrees, 35 to 90
    float distance = 12.0f;     // 1.5 to 70
    float pitch = 30.0f;        // degrees, 5 to 75
    float sensitivity = 1.0f;   // 0.25 to 4
    bool collision = true;

    // Replaces the fields with the pairs of `text` (keys the text leaves out
    // keep their value), or throws std::runtime_error and changes nothing:
    // "Camera settings too large" above 4096 bytes, "Invalid camera value",
    // "Invalid camera collision flag", "Unknown camera setting: " + key, or
    // the validation's text. Numbers read in the classic locale.
    void parse(const std::string& text);
    // Throws std::runtime_error "Invalid camera settings" unless the four
    // numbers are finite and inside their ranges, bounds included.
    void validate() const;
    // The canonical form: validates, then the lines "fov ", "distance ",
    // "pitch ", "sensitivity ", "collision " with the values in the default
    // stream format (collision 0 or 1), each ended by a line feed.
    std::string toText() const;
};

}  // namespace qv::render

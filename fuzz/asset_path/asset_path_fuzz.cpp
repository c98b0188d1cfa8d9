#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "render/formats/asset_path.h"

// Whatever the path rule accepts is lower case with forward slashes, cannot
// leave its folder and holds no control byte; applying the rule again
// changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    std::string checked;
    try {
        checked = qv::core::checkAssetPath(path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (checked.size() != path.size() || checked.empty() || checked.front() == '/' || checked == ".." ||
        checked.starts_with("../") || checked.find("/../") != std::string::npos || checked.ends_with("/..")) {
        __builtin_trap();
    }
    for (char c : checked) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\' || c == ':' || (c >= 'A' && c <= 'Z')) __builtin_trap();
    }
    if (qv::core::checkAssetPath(checked) != checked) __builtin_trap();
    return 0;
}

#include "render/formats/asset_path.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace qv::core {
namespace {

bool isControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool isRefused(std::string_view path) {
    return path.empty() || path.front() == '/' || path.find(':') != std::string_view::npos ||
           path == ".." || path.starts_with("../") || path.find("/../") != std::string_view::npos ||
           path.ends_with("/..") || std::any_of(path.begin(), path.end(), isControlByte);
}

}  // namespace

std::string checkAssetPath(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
    }
    if (isRefused(path)) throw std::runtime_error("invalid asset path: " + path);
    return path;
}

}  // namespace qv::core

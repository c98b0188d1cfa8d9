#include "assets/source/asset_source.h"

namespace qv::core {
namespace {

constexpr std::size_t kMaxDataPathBytes = 239;

bool isDataPathByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '.' || c == '/' || c == '_';
}

}  // namespace

bool isValidDataPath(std::string_view path) {
    if (path.empty() || path.size() > kMaxDataPathBytes) return false;
    if (path.front() == '/' || path.back() == '/') return false;
    if (path.find("..") != std::string_view::npos || path.find("//") != std::string_view::npos) return false;
    for (char c : path) {
        if (!isDataPathByte(c)) return false;
    }
    return true;
}

void requireValidDataPath(std::string_view path) {
    if (!isValidDataPath(path)) throw AssetError(kInvalidDataPathMessage);
}

std::string normalizeAssetPath(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    std::size_t start = 0;
    while (out.size() - start >= 2 && out.compare(start, 2, "./") == 0) start += 2;
    while (start < out.size() && out[start] == '/') ++start;
    return out.substr(start);
}

}  // namespace qv::core

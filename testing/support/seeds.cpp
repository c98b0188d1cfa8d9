#include "testing/support/seeds.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qv::testing {

void writeSeed(std::string_view fuzzer, std::string_view name, std::string_view bytes) {
    const char* root = std::getenv("QV_SEED_DIR");
    if (root == nullptr || *root == '\0') return;
    const std::filesystem::path folder = std::filesystem::path(root) / fuzzer;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string sectionedSeed(std::uint8_t mode, std::initializer_list<std::string_view> files) {
    std::string out(1, char(mode));
    for (std::string_view file : files) {
        const auto length = std::uint32_t(file.size());
        for (int i = 0; i < 4; ++i) out += char(length >> (8 * i));
        out.append(file);
    }
    return out;
}

std::vector<std::string_view> seedSections(std::string_view rest) {
    std::vector<std::string_view> files;
    while (rest.size() >= 4) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= std::uint32_t(std::uint8_t(rest[std::size_t(i)])) << (8 * i);
        rest.remove_prefix(4);
        const std::size_t taken = std::min<std::size_t>(length, rest.size());
        files.push_back(rest.substr(0, taken));
        rest.remove_prefix(taken);
    }
    return files;
}

}  // namespace qv::testing

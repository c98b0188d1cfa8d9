#include "testing/support/seeds.h"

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

}  // namespace qv::testing

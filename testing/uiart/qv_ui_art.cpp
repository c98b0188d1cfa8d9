// Writes the pictures of the shipped authored screens under an assets root:
//   qv-ui-art ortak/assets

#include <filesystem>
#include <fstream>
#include <iostream>

#include "testing/uiart/ui_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qv-ui-art <assets root>\n";
        return 2;
    }
    for (const auto& [path, bytes] : qv::testing::uiArt()) {
        const std::filesystem::path file = std::filesystem::path(argv[1]) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}

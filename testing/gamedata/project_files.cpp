#include "testing/gamedata/project_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "assets/source/asset_source.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

fs::path projectAssetsFolder() { return QV_PROJECT_ASSETS; }

DataFiles projectFiles(const fs::path& folder) {
    if (!fs::is_directory(folder)) throw std::runtime_error("no project assets folder " + folder.string());
    DataFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = fs::relative(entry.path(), folder).generic_string();
        if (!core::isValidDataPath(path)) throw std::invalid_argument("not a data path: " + path);
        files[path] = readWhole(entry.path());
    }
    return files;
}

void addProjectFiles(DataFiles& files, const DataFiles& project) {
    for (const auto& [path, bytes] : project) {
        if (!files.emplace(path, bytes).second) throw std::invalid_argument("generated and project data both hold " + path);
    }
}

fs::path fontFolderOf(const fs::path& root) { return root / "ortak" / "assets-fonts"; }

const std::vector<std::pair<std::string, fs::path>>& servedFonts() {
    static const std::vector<std::pair<std::string, fs::path>> kServed = {
        {"Roboto-Regular.ttf", kDejaVu / "DejaVuSans.ttf"},
        {"Roboto-Medium.ttf", kDejaVu / "DejaVuSans.ttf"},
        {"Roboto-Bold.ttf", kDejaVu / "DejaVuSans-Bold.ttf"},
        {"NotoSerif-Regular.ttf", kDejaVu / "DejaVuSerif.ttf"},
        {"NotoSerif-Bold.ttf", kDejaVu / "DejaVuSerif-Bold.ttf"},
        {"NotoSansSymbols-Regular-Subsetted.ttf", kDejaVu / "DejaVuSans.ttf"},
        {"NotoSansSymbols-Regular-Subsetted2.ttf", kDejaVu / "DejaVuSans.ttf"},
        {"DroidSansMono.ttf", kDejaVu / "DejaVuSansMono.ttf"},
        {"CutiveMono.ttf", kDejaVu / "DejaVuSansMono.ttf"},
    };
    return kServed;
}

void writeFontFolder(const fs::path& root) {
    const fs::path folder = fontFolderOf(root);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, installed] : servedFonts()) {
        const std::string bytes = readWhole(installed);
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
    }
}

}  // namespace qv::testing

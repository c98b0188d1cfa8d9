#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/skills/skill_presentation.h"
#include "assets/source/asset_source.h"

namespace {

// Serves the fuzz input as the table; icons of odd ids exist, even ones do not.
class InputSource final : public qv::core::AssetSource {
public:
    explicit InputSource(std::string table) : table_(std::move(table)) {}
    std::string read(const std::string& path) const override {
        if (path == qv::core::kSkillPresentationPath) return table_;
        if (path.size() > 6 && (path[path.size() - 6] - '0') % 2 == 1) return "RIFF\4\0\0\0WEBPVP8L";
        throw qv::core::AssetError("Asset bulunamadı: " + path);
    }

private:
    std::string table_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InputSource source(std::string(reinterpret_cast<const char*>(data), size));
    std::string status;
    try {
        qv::core::loadSkillPresentation(source, [](std::int32_t id) { return id % 3 == 0; }, status);
    } catch (const qv::core::AssetError&) {
    }
    return 0;
}

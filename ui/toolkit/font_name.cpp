#include "ui/toolkit/font_name.h"

#include <string_view>

namespace qv::ui {

namespace {

struct GameFont {
    std::string_view family;
    std::string_view boldStem;
    std::string_view stem;
};

constexpr GameFont kGameFonts[] = {
    {"Arial (OpenQV)", "arialbd", "arial"},
    {"Tahoma", "tahomabd", "tahoma"},
    {"Verdana", "verdanab", "verdana"},
    {"DI Divud", "mgbasic", "mgbasic"},
};

}  // namespace

ResolvedFont resolveFont(const std::string& family, const std::string& weight) {
    const bool bold = weight == "bold";
    for (const GameFont& font : kGameFonts) {
        if (family != font.family) continue;
        const std::string_view stem = bold ? font.boldStem : font.stem;
        // The stem's own file carries the weight, so bold is not asked for again.
        return {std::string(1, kAssetFontMarker) + "live/ui/fonts/" + std::string(stem) + ".bin", false};
    }
    return {family, bold};
}

}  // namespace qv::ui

#pragma once

#include <string>

namespace qv::ui {

// A font as a paint takes it: the family name and whether bold is asked for.
struct ResolvedFont {
    std::string family;
    bool bold = false;
};

// Asset font names start with this marker; the rest is the game-asset path.
inline constexpr char kAssetFontMarker = '@';

// Maps the font names of authored screens and preferences ("Tahoma",
// "Arial (OpenQV)" ...) to the game fonts under live/ui/fonts/; any other
// family is passed through with bold = (weight == "bold").
ResolvedFont resolveFont(const std::string& family, const std::string& weight);

}  // namespace qv::ui

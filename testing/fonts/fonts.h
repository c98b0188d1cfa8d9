#pragma once

#include <string>
#include <string_view>

// Fonts for tests: the installed Debian fonts served under the file names
// the game's font layer asks for, and a writer that swaps one table of a
// font file so tests can give a face the head, hdmx or OS/2 values they need.
namespace qv::testing {

// The bytes of the font the game would find under `name` ("Roboto-Regular.ttf",
// "NotoSansSymbols-Regular-Subsetted.ttf", "DroidSansMono.ttf" ...); empty for
// a name it does not serve.
std::string installedFont(const std::string& name);
// The bytes of a game font asset "live/ui/fonts/<stem>.bin" (DejaVu Sans; the
// bold stems get DejaVu Sans Bold); empty for any other path.
std::string installedGameFont(const std::string& path);

// One table of an sfnt file (empty when absent).
std::string sfntTable(std::string_view font, std::string_view tag);
// The font with table `tag` replaced by (or added as) `table`; offsets are
// rebuilt, checksums left at 0.
std::string replaceSfntTable(std::string_view font, std::string_view tag, std::string_view table);

}  // namespace qv::testing

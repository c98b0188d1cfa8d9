#pragma once

// The project's own authored data and the fonts of a development data root.
//
// The repository folder ortak/assets holds what the client reads besides the
// generated world: the studio index, the authored screens with their texts
// and pictures, the login control art. A development root serves it from its
// data folder beside the world's files, and the drawing platform's fonts from
// root + "/ortak/assets-fonts", where the installed DejaVu fonts
// (fonts-dejavu-core) stand under the file names the font manager asks for.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/fixtures/catalog_files.h"

namespace qv::testing {

// The repository's ortak/assets folder this build was configured from.
std::filesystem::path projectAssetsFolder();

// Every regular file under `folder` by its data path. Throws
// std::invalid_argument for a file whose path breaks the data-path rule and
// std::runtime_error when the folder is missing.
DataFiles projectFiles(const std::filesystem::path& folder);

// Adds `project` to `files`; a data path both hold is an error
// (std::invalid_argument naming it), so neither side hides the other.
void addProjectFiles(DataFiles& files, const DataFiles& project);

std::filesystem::path fontFolderOf(const std::filesystem::path& root);

// Each font file name the drawing platform asks for, with the installed file
// served under it.
const std::vector<std::pair<std::string, std::filesystem::path>>& servedFonts();

// Replaces the font folder under `root` with the served fonts. Throws
// std::runtime_error naming the installed file when one is missing.
void writeFontFolder(const std::filesystem::path& root);

}  // namespace qv::testing

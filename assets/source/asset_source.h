#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors/asset_error.h"

namespace qv::core {

// A file that is not there: no source has it, or a patch removed it. The
// text is the source's own; the path lets a caller with an optional file
// test the type and the path instead of the wording.
struct MissingAssetError : AssetError {
    MissingAssetError(const std::string& message, std::string missingPath)
        : AssetError(message), path(std::move(missingPath)) {}
    std::string path;
};

// Every game data file is read through this by a slash-separated relative
// path. `read` returns the whole file, bytes unchanged; a file that no layer
// has is reported by throwing AssetError, never by an empty result. Sources
// are immutable once built (or guard their own state) and may be read from
// any thread at once.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual std::string read(const std::string& path) const = 0;

protected:
    AssetSource() = default;
    AssetSource(const AssetSource&) = default;
    AssetSource& operator=(const AssetSource&) = default;
};

// The one rule for relative data paths that come from tables, layouts,
// manifests or callers: 1 to 239 bytes of A-Z a-z 0-9 space - . / _ only, no
// leading or trailing "/", no "//" and no ".." anywhere. So absolute paths,
// parent steps, empty segments, backslashes, NUL and non-ASCII bytes are all
// refused. Every source checks a path with this before it touches the disk.
bool isValidDataPath(std::string_view path);

// Text of the AssetError thrown for a path that breaks the rule above.
inline constexpr const char* kInvalidDataPathMessage = "Geçersiz veri yolu.";

// Throws AssetError(kInvalidDataPathMessage) unless isValidDataPath(path).
void requireValidDataPath(std::string_view path);

// Normal form of a pack lookup: backslashes become "/", leading "./" pairs
// and then leading "/" are removed. Nothing else changes (no ".." resolution,
// no "//" collapse, no case change), so a pack source checks the result with
// isValidDataPath before it trusts it.
std::string normalizeAssetPath(std::string_view path);

}  // namespace qv::core

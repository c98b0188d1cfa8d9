#pragma once

#include <string>

namespace qv::core {
class AssetSource;
}
namespace qv::core::json {
class Value;
}

namespace qv::ui {

// Registry of authored screens, read from layouts and texts under live/ui/.
class Studio {
public:
    // `source` is the top of the asset chain; not owned, must outlive this.
    explicit Studio(const qv::core::AssetSource* source);
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // The JSON document at `path`, read through the source. Any failure of
    // the read or the parse becomes StudioError "UI Studio: <path>: <cause>".
    qv::core::json::Value readJson(const std::string& path) const;

private:
    const qv::core::AssetSource* source_;
};

}  // namespace qv::ui

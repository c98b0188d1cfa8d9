#pragma once

// A Studio over files in a temporary folder, with the real asset source and
// drawing platform, for the runtime's tests.

#include <functional>
#include <memory>
#include <string>

#include "assets/source/layered_assets.h"
#include "testing/fonts/fonts.h"
#include "testing/support/temp_dir.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_test_support.h"
#include "ui/toolkit/cairo/cairo_platform.h"

namespace qv::ui::testing {

inline constexpr const char* kIndexPath = "live/ui/studio-index.json";

// The contracts every index needs for the two combat hotbars.
inline const std::string kHotbars = R"(
    "combat-hotbar-ka": {"actions": {"9": 9, "33": 33}, "bindings": [], "legacyRects": {"cancel-target": [1, 2, 3, 4],
        "cancel-area": [5, 6, 7, 8]}, "legacyDefaults": {}, "legacyTexts": {"cancel-target": "Hedef"}},
    "combat-hotbar-el": {"actions": {"9": 9, "33": 33}, "bindings": [], "legacyRects": {}, "legacyDefaults": {},
        "legacyTexts": {}})";

struct StudioFiles {
    qv::testing::TempDir main;
    qv::testing::TempDir bundled;
    pcshell::LayeredAssets mainAssets{{main.path().string()}};
    pcshell::LayeredAssets bundledAssets{{bundled.path().string()}};
    render::CairoPlatform platform{[](const std::string& n) { return qv::testing::installedFont(n); },
                                   [](const std::string& p) { return qv::testing::installedGameFont(p); }};

    void writeIndexes(const std::string& mainScreens, const std::string& bundledScreens,
                      const std::string& extra = "") {
        main.write(kIndexPath, R"({"schemaVersion": 1)" + extra + R"(, "screens": {)" + mainScreens + "}}");
        bundled.write(kIndexPath, R"({"schemaVersion": 1, "screens": {)" + bundledScreens + "}}");
    }
    std::unique_ptr<Studio> make() { return std::make_unique<Studio>(mainAssets, bundledAssets, platform); }
    // A screen of design size 100 x 50 (contract "actions" {"": 0, "go": 7}).
    void writeScreen(const std::string& id, const std::string& widgets, const std::string& texts = "{}") {
        main.write("live/ui/texts/" + id + ".json", texts);
        main.write("live/ui/layouts/" + id + ".json", R"({"schemaVersion": 1, "screen": ")" + id +
                                                          R"(", "viewport": [100, 50], "widgets": )" + widgets + "}");
    }
};

}  // namespace qv::ui::testing

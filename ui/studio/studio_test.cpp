#include "ui/studio/studio.h"

#include "assets/source/layered_assets.h"
#include "core/json/value.h"
#include "testing/support/temp_dir.h"
#include "prefs/studio_error/studio_error.h"

#include <gtest/gtest.h>

namespace {

class StudioReadJsonTest : public ::testing::Test {
protected:
    qv::testing::TempDir dir;
    pcshell::LayeredAssets assets{{dir.path().string()}};
    qv::ui::Studio studio{&assets};

    std::string errorOf(const std::string& path) {
        try {
            studio.readJson(path);
        } catch (const qv::ui::StudioError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(StudioReadJsonTest, ReadsThroughTheAssetSource) {
    dir.write("live/ui/studio-index.json", R"({"schemaVersion": 1, "screens": {}})");
    const qv::core::json::Value index = studio.readJson("live/ui/studio-index.json");
    EXPECT_EQ(index.getLong("schemaVersion"), 1);
}

TEST_F(StudioReadJsonTest, WrapsReadAndParseFailures) {
    dir.write("live/ui/bad.json", "{\"a\": }");
    EXPECT_EQ(errorOf("live/ui/bad.json"), "UI Studio: live/ui/bad.json: Geçersiz JSON değeri");
    EXPECT_EQ(errorOf("live/ui/none.json"), "UI Studio: live/ui/none.json: Asset bulunamadı: live/ui/none.json");
    EXPECT_EQ(errorOf("../x.json"), "UI Studio: ../x.json: Geçersiz veri yolu.");
}

}  // namespace

#include "ui/studio/studio.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/source/layered_assets.h"
#include "core/json/value.h"
#include "testing/fixtures/image_writer.h"
#include "testing/fonts/fonts.h"
#include "testing/support/temp_dir.h"
#include "ui/studio/studio_fixture.h"
#include "ui/studio/studio_screen.h"
#include "ui/toolkit/cairo/cairo_platform.h"

namespace qv::ui {
namespace {

using testing::errorOf;
using testing::kHotbars;
constexpr const char* kIndex = testing::kIndexPath;

class StudioTest : public ::testing::Test, public testing::StudioFiles {};

TEST_F(StudioTest, TheBundledIndexFillsMissingScreensAndSections) {
    writeIndexes(
        R"("combat-hotbar-ka": {"actions": {"1": 1}, "bindings": [], "legacyRects": {"cancel-area": [0, 0, 0, 0]},
                    "legacyDefaults": {}, "legacyTexts": {}})",
        kHotbars + R"(, "extra": {"actions": {}, "bindings": []})");
    const auto studio = make();
    const core::json::Value& screens = studio->index.getObject("screens");
    const core::json::Value& ka = screens.getObject("combat-hotbar-ka");
    const auto& actions = ka.getObject("actions").members;
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].first, "1");  // the index's own members come first
    EXPECT_EQ(actions[1].first, "9");
    EXPECT_EQ(ka.getObject("legacyRects").getArray("cancel-area").optDoubleAt(0), 0);  // kept as the index has it
    EXPECT_EQ(ka.getObject("legacyRects").getArray("cancel-target").optDoubleAt(3), 4);
    EXPECT_EQ(ka.getObject("legacyTexts").getString("cancel-target"), "Hedef");
    EXPECT_NE(screens.find("combat-hotbar-el"), nullptr);  // copied whole
    EXPECT_NE(screens.find("extra"), nullptr);
}

TEST_F(StudioTest, ConstructionFailsWithTheIndexAndBundleTexts) {
    struct Case {
        const char* name;
        std::function<void(StudioTest&)> write;
        std::string error;
    };
    const Case cases[] = {
        {"no index", [](StudioTest&) {},
         "UI Studio: live/ui/studio-index.json: Asset bulunamadı: live/ui/studio-index.json"},
        {"schema 2",
         [](StudioTest& t) {
             t.writeIndexes("", kHotbars);
             t.main.write(kIndex, R"({"schemaVersion": 2})");
         },
         "UI Studio: schema"},
        {"schema text",
         [](StudioTest& t) {
             t.writeIndexes("", kHotbars);
             t.main.write(kIndex, R"({"schemaVersion": "x"})");
         },
         "UI Studio: schema"},
        {"bundled schema",
         [](StudioTest& t) {
             t.writeIndexes("", kHotbars);
             t.bundled.write(kIndex, R"({"schemaVersion": 3})");
         },
         "Bundled UI Studio schema"},
        {"bundled hotbar missing",
         [](StudioTest& t) {
             t.writeIndexes(
                 "", R"("combat-hotbar-ka": {"actions": {}, "bindings": [], "legacyRects": {}, "legacyDefaults": {},
                 "legacyTexts": {}})");
         },
         "UI Studio: bundled screen contracts: JSONObject[combat-hotbar-el] not found."},
        {"bundled section missing",
         [](StudioTest& t) {
             t.writeIndexes("", R"("combat-hotbar-ka": {"actions": {}, "bindings": []},
                 "combat-hotbar-el": {"actions": {}, "bindings": []})");
         },
         "UI Studio: bundled screen contracts: JSONObject[legacyRects] not found."},
        {"index screens not an object",
         [](StudioTest& t) {
             t.writeIndexes("", kHotbars);
             t.main.write(kIndex, R"({"schemaVersion": 1, "screens": []})");
         },
         "UI Studio: bundled screen contracts: JSONObject[screens] is not a JSONObject."},
    };
    for (const Case& c : cases) {
        main.write(kIndex, "");
        bundled.write(kIndex, "");
        std::filesystem::remove(main.path() / kIndex);
        c.write(*this);
        EXPECT_EQ(errorOf([&] { make(); }), c.error) << c.name;
    }
    writeIndexes("", kHotbars, R"(, "schemaVersion": 1.5)");
    EXPECT_EQ(errorOf([&] { make(); }), "(no error)");
}

TEST_F(StudioTest, ScreensAreLoadedOnceAndPreloadTheirPictures) {
    writeIndexes(R"("pics": {"actions": {"": 0}, "bindings": [""]}, "uif": {"actions": {"": 0}, "bindings": [""]},
                    "textless": {"actions": {"": 0}, "bindings": [""]})",
                 kHotbars);
    const std::string png = qv::testing::writePngRgba(2, 2, std::string(16, '\xff'));
    main.write("live/ui/a.png", png);
    main.write("live/ui/b.png", png);
    writeScreen(
        "pics",
        R"([{"uid": "w", "sprite": {"texture": "live/ui/a.png"}, "states": {"x": {"texture": "live/ui/b.png"}}}])");
    writeScreen("uif", R"([{"uid": "w", "sprite": {"texture": "live/ui/a.png"}}])");
    main.write(
        "live/ui/layouts/uif.json",
        R"({"schemaVersion": 1, "screen": "uif", "adapter": "uif", "widgets": [{"sprite": {"texture": "live/ui/a.png"}}]})");
    main.write("live/ui/layouts/textless.json", R"({"schemaVersion": 1, "screen": "textless", "widgets": []})");
    auto studio = make();

    const auto first = studio->screen("pics", false);
    EXPECT_EQ(studio->screen("pics", true), first);  // cached: no preloading now
    EXPECT_EQ(studio->cachedImages(), 0u);
    studio = make();
    studio->screen("uif", true);
    EXPECT_EQ(studio->cachedImages(), 0u);
    studio->screen("pics", true);
    EXPECT_EQ(studio->cachedImages(), 2u);
    EXPECT_EQ(errorOf([&] { studio->screen("nope", false); }), "UI Studio: unknown screen nope");
    EXPECT_EQ(errorOf([&] { studio->screen("textless", false); }),
              "UI Studio: live/ui/texts/textless.json: Asset bulunamadı: live/ui/texts/textless.json");
    main.write("live/ui/texts/textless.json", "{}");
    EXPECT_NE(studio->screen("textless", false), nullptr);  // nothing was cached by the failure
}

TEST_F(StudioTest, PicturesGoThroughAliasesTheCacheAndThePreparedTable) {
    writeIndexes("", kHotbars, R"(, "textureAliases": {"old.png": "live/ui/a.png", "evil.png": "live/ui/../x.png"})");
    main.write("live/ui/a.png", qv::testing::writePngRgba(3, 2, std::string(24, '\x40')));
    main.write("live/ui/bad.png", "not a picture");
    auto studio = make();
    const Bitmap a = studio->image("old.png");
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(studio->image("live/ui/a.png"), a);
    EXPECT_EQ(errorOf([&] { studio->image("evil.png"); }), "UI Studio: unsafe texture alias");
    EXPECT_EQ(errorOf([&] { studio->image("live/ui/bad.png"); }), "UI Studio: invalid bitmap live/ui/bad.png");
    EXPECT_EQ(errorOf([&] { studio->image("live/ui/none.png"); }),
              "UI Studio: texture live/ui/none.png: Asset bulunamadı: live/ui/none.png");
    EXPECT_EQ(studio->cachedImages(), 1u);
    main.write("live/ui/none.png", qv::testing::writePngRgba(1, 1, std::string(4, '\x10')));
    EXPECT_EQ(studio->image("live/ui/none.png").width, 1);  // a failure was not cached

    const Studio::ImageTable prepared{{"live/ui/p.png", Bitmap{77, 1, 1}}};
    EXPECT_EQ(studio->setPrepared(&prepared), nullptr);
    EXPECT_EQ(studio->image("live/ui/p.png").handle, 77);
    EXPECT_EQ(errorOf([&] { studio->image("live/ui/a.png"); }), "UI Studio: source image was not prepared");
    EXPECT_EQ(studio->setPrepared(nullptr), &prepared);
}

TEST_F(StudioTest, ReadJsonWrapsReadAndParseFailures) {
    writeIndexes("", kHotbars);
    auto studio = make();
    main.write("live/ui/bad.json", "{\"a\": }");
    EXPECT_EQ(errorOf([&] { studio->readJson("live/ui/bad.json"); }),
              "UI Studio: live/ui/bad.json: Geçersiz JSON değeri");
    EXPECT_EQ(errorOf([&] { studio->readJson("../x.json"); }), "UI Studio: ../x.json: Geçersiz veri yolu.");
}

}  // namespace
}  // namespace qv::ui

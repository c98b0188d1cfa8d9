#include "assets/skills/skill_presentation.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <set>
#include <string>
#include <vector>

#include "assets/skills/content_fingerprint.h"
#include "assets/source/asset_source.h"
#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/fixtures/skill_tables.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using testing::SkillPresentationFixtureRow;
using Row = SkillPresentationFixtureRow;

// A valid fixture row with one change applied.
template <typename Change>
Row edited(Change change) {
    Row row;
    change(row);
    return row;
}

// A real lossless WebP of a small gradient, made with libwebp's encoder.
std::string encodeWebpIcon(int width, int height, std::uint8_t tint) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int i = 0; i < width * height; ++i) {
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(i * 7);
        rgba[i * 4 + 1] = tint;
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
        rgba[i * 4 + 3] = 255;
    }
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

class SkillPresentationTest : public ::testing::Test {
protected:
    // Writes the files and loads the table through a directory source over them.
    std::shared_ptr<const SkillPresentationTable> load(const testing::DataFiles& files,
                                                       const std::set<std::int32_t>& knownSkills = {}) {
        testing::writeDataFiles(dir, files);
        const pcshell::LayeredAssets source({dir.path().string()});
        return loadSkillPresentation(
            source, [&](std::int32_t id) { return knownSkills.contains(id); }, status);
    }

    std::string loadError(const std::string& table, const testing::DataFiles& extra = {}) {
        testing::DataFiles files = extra;
        files[testing::skillPresentationPath()] = table;
        try {
            load(files);
        } catch (const AssetError& e) {
            return e.what();
        }
        return "loaded";
    }

    testing::TempDir dir;
    std::string status = "stale status";
};

TEST_F(SkillPresentationTest, LoadsRowsDigestAndIconsOfUnknownSkillsOnly) {
    const std::string icon = encodeWebpIcon(4, 3, 90);
    std::vector<SkillPresentationFixtureRow> rows(3);
    rows[0] = edited([](Row& r) {
        r.skillId = 101001;
        r.classCode = 101;
        r.iconId = 3;
    });  // known: its icon file does not even exist
    rows[1] = edited([](Row& r) {
        r.skillId = 102005;
        r.classCode = 102;
        r.byteValue = 255;
        r.tenStepValue = -20;
        r.iconId = 7;
        r.longText = "";
    });
    rows[2] = edited([](Row& r) {
        r.skillId = 215999;
        r.classCode = 215;
        r.iconId = 7;
    });  // shares icon 7: read once
    const std::string table = testing::skillPresentationTable(rows);
    testing::writeSeed("skill_presentation", "three_rows.tsv", table);

    const auto loaded =
        load({{testing::skillPresentationPath(), table}, {testing::skillPresentationIconPath(7), icon}}, {101001});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(status, "");
    EXPECT_EQ(loaded->sourceDigest, testing::kSkillPresentationDigest);
    ASSERT_EQ(loaded->rows.size(), 3u);
    EXPECT_EQ(loaded->rows[1].skillId, 102005);
    EXPECT_EQ(loaded->rows[1].byteValue, 255);
    EXPECT_EQ(loaded->rows[1].tenStepValue, -20);
    EXPECT_EQ(loaded->rows[1].longText, "");
    EXPECT_EQ(loaded->rows[0].shortText, "Kılıç");
    EXPECT_EQ(loaded->rows[2].iconPath, "live/ui/lumora/skill-presentation/icons/7.webp");

    ASSERT_EQ(loaded->icons.size(), 1u);
    const std::string& stored = loaded->icons.at(7);
    EXPECT_EQ(stored, icon);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(WebPGetInfo(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size(), &width, &height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);

    ContentFingerprint expected;
    expected.add(table);
    expected.add(icon);
    EXPECT_EQ(loaded->fingerprint, expected.value());
}

TEST_F(SkillPresentationTest, MissingOrEmptyFileIsNoTableWithAStatus) {
    EXPECT_EQ(load({}), nullptr);
    EXPECT_EQ(status, "Owned Basic presentation metadata missing (legacy/fixture catalog).");
    EXPECT_EQ(load({{testing::skillPresentationPath(), ""}}), nullptr);
    EXPECT_EQ(status, "Owned Basic presentation metadata empty (legacy/fixture catalog).");
}

TEST_F(SkillPresentationTest, FingerprintFollowsTextAndIconBytes) {
    const std::string table = testing::skillPresentationTable({edited([](Row& r) { r.iconId = 5; })});
    const std::string path = testing::skillPresentationIconPath(5);
    const auto first = load({{testing::skillPresentationPath(), table}, {path, encodeWebpIcon(2, 2, 1)}});
    const auto again = load({});
    const auto otherIcon = load({{path, encodeWebpIcon(2, 2, 2)}});
    const auto otherText = load({{testing::skillPresentationPath(), table + "\n"}});
    EXPECT_EQ(first->fingerprint, again->fingerprint);
    EXPECT_NE(first->fingerprint, otherIcon->fingerprint);
    EXPECT_NE(otherIcon->fingerprint, otherText->fingerprint);  // an empty line changes the text, not the rows
    EXPECT_EQ(otherText->rows.size(), 1u);
}

TEST_F(SkillPresentationTest, TextLengthLimits) {
    const auto withTexts = [](std::string shortText, std::string longText) {
        return testing::skillPresentationTable({edited([&](Row& r) {
            r.shortText = std::move(shortText);
            r.longText = std::move(longText);
        })});
    };
    const testing::DataFiles icon = {{testing::skillPresentationIconPath(1), testing::webpContainerBytes()}};
    EXPECT_EQ(loadError(withTexts(std::string(4096, 'a'), std::string(16384, 'b')), icon), "loaded");
    EXPECT_EQ(loadError(withTexts(std::string(4097, 'a'), ""), icon), "Invalid/duplicate skill presentation row");
    EXPECT_EQ(loadError(withTexts("a", std::string(16385, 'b')), icon), "Invalid/duplicate skill presentation row");
    EXPECT_EQ(loadError(withTexts("", "b"), icon), "Invalid/duplicate skill presentation row");
    EXPECT_EQ(loadError(withTexts(std::string("a\0b", 3), ""), icon), "Invalid/duplicate skill presentation row");
}

TEST_F(SkillPresentationTest, MalformedTablesFailWithTheirText) {
    const std::string header = testing::skillPresentationHeader() + "\n";
    const std::string good = testing::skillPresentationLine({}) + "\n";
    const auto row = [](SkillPresentationFixtureRow r) { return testing::skillPresentationLine(r) + "\n"; };
    const std::string headerError = "Invalid owned skill presentation header";
    const std::string rowError = "Invalid/duplicate skill presentation row";
    const std::string fieldError = "Short/extra skill presentation fields";
    const std::string utf8Error = "Invalid owned skill presentation size/UTF8";

    const struct {
        std::string table;
        std::string error;
    } cases[] = {
        {"\n\n", headerError},
        {testing::skillPresentationHeader("2") + "\n" + good, headerError},
        {"LQSX\t1\t" + std::string(testing::kSkillPresentationDigest) + "\n" + good, headerError},
        {"LQSP\t1\t" + std::string(63, 'a') + "\n" + good, headerError},
        {"LQSP\t1\t" + std::string(64, 'a') + "\textra\n" + good, headerError},
        {"LQSP\t1\t" + std::string(63, 'a') + "A\n" + good, "Invalid skill presentation source digest"},
        {header, "Empty skill presentation table"},
        {header + good + good, rowError},
        {header + row(edited([](Row& r) {
             r.skillId = 0;
             r.classCode = 0;
         })),
         rowError},
        {header + row(edited([](Row& r) {
             r.skillId = 116001;
             r.classCode = 116;
         })),
         rowError},
        {header + row(edited([](Row& r) {
             r.skillId = 301001;
             r.classCode = 301;
         })),
         rowError},
        {header + row(edited([](Row& r) {
             r.skillId = 100001;
             r.classCode = 100;
         })),
         rowError},
        {header + row(edited([](Row& r) {
             r.skillId = 101001;
             r.classCode = 102;
         })),
         rowError},
        {header + row(edited([](Row& r) { r.reserved = 1; })), rowError},
        {header + row(edited([](Row& r) { r.byteValue = -1; })), rowError},
        {header + row(edited([](Row& r) { r.byteValue = 256; })), rowError},
        {header + row(edited([](Row& r) { r.tenStepValue = 15; })), rowError},
        {header + row(edited([](Row& r) { r.iconId = 0; })), rowError},
        {header + row(edited([](Row& r) {
             r.iconId = 2;
             r.iconPath = testing::skillPresentationIconPath(3);
         })),
         rowError},
        {header + row(edited([](Row& r) { r.iconPath = "live/ui/lumora/skill-presentation/icons/01.webp"; })),
         rowError},
        {header + good.substr(0, good.rfind('\t')) + "\n", fieldError},
        {header + good.substr(0, good.size() - 1) + "\t\n", fieldError},
        {header + "12a\t0\t0\t0\t0\t1\ta\t\tp\n", "Sayı değil: 12a"},
        {header + "2147483648\t0\t0\t0\t0\t1\ta\t\tp\n", "Sayı taşması: 2147483648"},
        {header + good + "\x80\n", utf8Error},
        {header + good + "\xC0\xAF\n", utf8Error},
        {header + good + "\xED\xA0\x80\n", utf8Error},
        {header + good + "\xE2\x82", utf8Error},
        {header + good + std::string(8 * 1024 * 1024, '\n'), utf8Error},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadError(c.table, {{testing::skillPresentationIconPath(1), testing::webpContainerBytes()}}), c.error)
            << c.table.substr(0, 200);
    }
}

TEST_F(SkillPresentationTest, TooManyRowsFailBeforeAnyRowIsRead) {
    std::string table = testing::skillPresentationHeader() + "\n";
    for (int i = 0; i < 100001; ++i) table += "x\n";
    EXPECT_EQ(loadError(table), "Invalid owned skill presentation header");
}

TEST_F(SkillPresentationTest, IconFilesAreChecked) {
    const std::string table = testing::skillPresentationTable({edited([](Row& r) { r.iconId = 4; })});
    const std::string iconPath = testing::skillPresentationIconPath(4);
    const std::string webpError = "Invalid owned skill presentation WebP";
    std::string wrongTag = testing::webpContainerBytes();
    wrongTag[8] = 'X';
    const struct {
        std::string icon;
        std::string error;
    } cases[] = {
        {testing::webpContainerBytes(""), "loaded"},  // exactly 12 bytes
        {testing::webpContainerBytes("").substr(0, 11), webpError},
        {"RIFX" + testing::webpContainerBytes().substr(4), webpError},
        {wrongTag, webpError},
        {testing::webpContainerBytes(std::string(4 * 1024 * 1024 - 12, 'p')), "loaded"},
        {testing::webpContainerBytes(std::string(4 * 1024 * 1024 - 11, 'p')), webpError},
    };
    for (const auto& c : cases) EXPECT_EQ(loadError(table, {{iconPath, c.icon}}), c.error) << c.icon.size();

    std::filesystem::remove(dir / iconPath);
    EXPECT_EQ(loadError(table), "Asset bulunamadı: " + iconPath);
}

}  // namespace
}  // namespace qv::core

#include "ui/toolkit/cairo/font_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

#include "testing/fonts/fonts.h"
#include "ui/toolkit/cairo/font_face.h"
#include "ui/toolkit/font_name.h"

namespace qv::render {
namespace {

// Font loaders over the installed fonts that count what they were asked for
// and can leave files out.
struct Loaders {
    std::map<std::string, int> asked;
    std::vector<std::string> missing;
    std::map<std::string, std::string> replaced;

    FontManager manager() {
        return FontManager(
            [this](const std::string& name) {
                ++asked[name];
                if (std::find(missing.begin(), missing.end(), name) != missing.end()) return std::string();
                const auto r = replaced.find(name);
                return r != replaced.end() ? r->second : qv::testing::installedFont(name);
            },
            [this](const std::string& path) {
                ++asked["@" + path];
                if (std::find(missing.begin(), missing.end(), path) != missing.end()) return std::string();
                return qv::testing::installedGameFont(path);
            });
    }
};

TextStyle style(std::string_view family, bool bold = false, bool fakeBold = false, float size = 12) {
    return {family, bold, fakeBold, size, 1.0f, 0.0f};
}

TEST(FontChoice, FamiliesMapToFilesAndSyntheticBold) {
    struct Case {
        const char* family;
        bool bold;
        bool fakeBoldText;
        const char* key;
        bool fakeBold;
    };
    const Case cases[] = {
        {"", false, false, "Roboto-Regular.ttf", false},
        {"", false, true, "Roboto-Regular.ttf", true},
        {"sans-serif", true, false, "Roboto-Bold.ttf", false},
        {"sans-serif-medium", false, false, "Roboto-Medium.ttf", false},
        {"sans-serif-medium", true, false, "Roboto-Bold.ttf", false},  // 800 - 700 < 200
        {"serif", false, false, "NotoSerif-Regular.ttf", false},
        {"Times New Roman", true, false, "NotoSerif-Bold.ttf", false},
        {"serif-bold", false, false, "NotoSerif-Bold.ttf", false},
        {"serif-bold", true, false, "NotoSerif-Bold.ttf", true},  // 1000 - 700 >= 200
        {"Courier New", true, false, "CutiveMono.ttf", true},     // the face is a 400
        {"monospace", false, false, "DroidSansMono.ttf", false},
        {"@live/ui/fonts/tahomabd.bin", true, false, "@live/ui/fonts/tahomabd.bin", true},
        {"@live/ui/fonts/tahoma.bin", false, true, "@live/ui/fonts/tahoma.bin", true},
        {"@live/ui/fonts/tahoma.bin", false, false, "@live/ui/fonts/tahoma.bin", false},
        {"@live/ui/fonts/missing.bin", true, false, "Roboto-Regular.ttf", false},
    };
    Loaders loaders;
    loaders.missing = {"live/ui/fonts/missing.bin"};
    FontManager fonts = loaders.manager();
    for (const Case& c : cases) {
        const FontManager::Typeface t = fonts.typefaceFor(style(c.family, c.bold, c.fakeBoldText));
        ASSERT_NE(t.face, nullptr) << c.family;
        EXPECT_EQ(t.face->key, c.key) << c.family << (c.bold ? " bold" : "");
        EXPECT_EQ(t.fakeBold, c.fakeBold) << c.family << (c.bold ? " bold" : "");
    }
}

TEST(FontChoice, AnAssetFamilyOpensOnlyGameFonts) {
    Loaders loaders;
    FontManager fonts = loaders.manager();
    for (const char* family :
         {"@live/ui/layouts/lumora-launcher.json", "@live/ui/fonts/../../secret.bin", "@/etc/passwd",
          "@live/ui/fonts/a b.bin", "@live/ui/fonts/.bin", "@live/ui/fonts/x.bin.png"}) {
        const FontManager::Typeface t = fonts.typefaceFor(style(family, true));
        ASSERT_NE(t.face, nullptr);
        EXPECT_EQ(t.face->key, "Roboto-Regular.ttf") << family;  // bold dropped
    }
    for (const auto& [name, count] : loaders.asked) EXPECT_NE(name.front(), '@') << name;
    EXPECT_NE(ui::resolveFont("Tahoma", "bold").family.find("tahomabd"), std::string::npos);
}

TEST(FontChoice, MissingFilesFallBackOnceAndNothingLoadsMeansNothingMeasures) {
    Loaders loaders;
    loaders.missing = {"NotoSerif-Bold.ttf"};
    FontManager fonts = loaders.manager();
    for (int i = 0; i < 3; ++i) {
        const FontManager::Typeface t = fonts.typefaceFor(style("serif", true));
        EXPECT_EQ(t.face->key, "Roboto-Regular.ttf");
        EXPECT_TRUE(t.fakeBold);  // 700 - 400 >= 200
    }
    EXPECT_EQ(loaders.asked["NotoSerif-Bold.ttf"], 1);

    Loaders none;
    none.missing = {"Roboto-Regular.ttf", "Roboto-Bold.ttf"};
    FontManager empty = none.manager();
    EXPECT_EQ(empty.typefaceFor(style("", true)).face, nullptr);
    EXPECT_EQ(empty.measureText("abc", style("")), 0.0f);
    const ui::FontMetrics m = empty.fontMetrics(style(""));
    EXPECT_EQ(m.ascent, 0.0f);
    EXPECT_EQ(m.descent, 0.0f);
    EXPECT_EQ(empty.breakText("abc", true, 100, style(""), nullptr), 3);  // zero widths all fit

    Loaders garbage;
    garbage.replaced["Roboto-Regular.ttf"] = "not a font at all";
    FontManager bad = garbage.manager();
    EXPECT_EQ(bad.typefaceFor(style("")).face, nullptr);
}

std::uint16_t glyphCount(const std::string& font) {
    const std::string maxp = qv::testing::sfntTable(font, "maxp");
    return static_cast<std::uint16_t>((static_cast<unsigned char>(maxp[4]) << 8) | static_cast<unsigned char>(maxp[5]));
}

// An hdmx table with one record for `ppem` giving every glyph `width` pixels.
std::string hdmxTable(std::uint16_t glyphs, std::uint8_t ppem, std::uint8_t width, std::uint32_t recordSize,
                      std::uint16_t records) {
    const std::uint32_t padded = (2u + glyphs + 3u) & ~3u;
    if (recordSize == ~0u) recordSize = padded;
    std::string t = {'\0', '\0', static_cast<char>(records >> 8), static_cast<char>(records)};
    for (int shift = 24; shift >= 0; shift -= 8) t.push_back(static_cast<char>(recordSize >> shift));
    t.push_back(static_cast<char>(ppem));
    t.push_back(static_cast<char>(width));
    t += std::string(glyphs, static_cast<char>(width));
    t.resize(8 + padded, '\0');
    return t;
}

TEST(FontTables, HeadOs2AndHdmxValuesShapeTheFace) {
    const std::string roboto = qv::testing::installedFont("Roboto-Regular.ttf");
    ASSERT_FALSE(roboto.empty());
    const std::uint16_t glyphs = glyphCount(roboto);
    std::string os2 = qv::testing::sfntTable(roboto, "OS/2");
    os2[4] = 0;
    os2[5] = static_cast<char>(250);
    std::string head = qv::testing::sfntTable(roboto, "head");
    head[17] = static_cast<char>(head[17] | 0x08);

    Loaders loaders;
    loaders.replaced["Roboto-Regular.ttf"] = qv::testing::replaceSfntTable(roboto, "OS/2", os2);
    loaders.replaced["Roboto-Medium.ttf"] =
        qv::testing::replaceSfntTable(roboto, "hdmx", hdmxTable(glyphs, 12, 20, ~0u, 1));
    loaders.replaced["Roboto-Bold.ttf"] = qv::testing::replaceSfntTable(
        qv::testing::replaceSfntTable(roboto, "hdmx", hdmxTable(glyphs, 12, 20, 0, 65535)), "head", head);
    FontManager fonts = loaders.manager();
    EXPECT_EQ(fonts.typefaceFor(style("")).face->weight, 250);
    EXPECT_EQ(fonts.measureText("aaa", style("sans-serif-medium", false, false, 12)), 60.0f);
    EXPECT_NE(fonts.measureText("aaa", style("sans-serif-medium", false, false, 13)), 60.0f);
    const FontFace* bold = fonts.typefaceFor(style("", true)).face;
    EXPECT_TRUE(bold->integerPpem);
    // A record size of 0 matches the first record's pixel size only; the
    // search still ends after the record count.
    EXPECT_EQ(fonts.measureText("a", style("", true, false, 12)), 20.0f);
    EXPECT_GT(fonts.measureText("a", style("", true, false, 40)), 0.0f);
    // Integer ppem: 12.5 px is measured as 12.
    EXPECT_EQ(fonts.measureText("a", style("", true, false, 12.5f)), 20.0f);
}

TEST(TextEncoding, BadUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"aÇ€", u"aÇ€"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\x80x", u"\uFFFDx"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xE2\x82", u"\uFFFD\uFFFD"},
        {"\xF5\x80", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(toUtf16(c.in), c.out);
}

TEST(Shaping, MeasureAndBreakAgreeWithTheAdvances) {
    Loaders loaders;
    FontManager fonts = loaders.manager();
    const TextStyle s = style("", false, false, 17);
    EXPECT_EQ(fonts.measureText("", s), 0.0f);
    const ShapedText abc = fonts.shape(u"abc", s);
    ASSERT_EQ(abc.advances.size(), 3u);
    EXPECT_EQ(fonts.measureText("abc", s), std::ceil(abc.width));
    const float ab = abc.advances[0] + abc.advances[1];
    float measured = -1;
    EXPECT_EQ(fonts.breakText("abc", true, ab, s, &measured), 2);
    EXPECT_EQ(measured, ab);
    EXPECT_EQ(fonts.breakText("abc", false, abc.advances[2] + abc.advances[1], s, &measured), 2);
    EXPECT_EQ(fonts.breakText("abc", true, 0, s, nullptr), 0);
    // A surrogate pair: its advance sits on the first unit, the second keeps 0.
    const ShapedText pair = fonts.shape(u"a\U0001F70F", s);
    ASSERT_EQ(pair.advances.size(), 3u);
    EXPECT_GT(pair.advances[1], 0.0f);
    EXPECT_EQ(pair.advances[2], 0.0f);
    EXPECT_EQ(fonts.breakText("a\xF0\x9F\x9C\x8F", true, pair.advances[0] + pair.advances[1], s, nullptr), 3);
    // Size 0 and sizes a shaper cannot take give zero advances.
    for (float size : {0.0f, -3.0f, std::nanf(""), 1e9f})
        EXPECT_EQ(fonts.measureText("abc", style("", false, false, size)), 0.0f);
}

TEST(Shaping, KerningStaysInsideASegment) {
    Loaders loaders;
    FontManager fonts = loaders.manager();
    const TextStyle s = style("", false, false, 40);
    const float a = fonts.shape(u"A", s).width, v = fonts.shape(u"V", s).width, space = fonts.shape(u" ", s).width;
    EXPECT_LT(fonts.shape(u"AV", s).width, a + v);  // kerned inside one word
    EXPECT_EQ(fonts.shape(u"A V", s).width, a + space + v);
    // Glyph positions follow the pen.
    const ShapedText av = fonts.shape(u"A V", s);
    ASSERT_EQ(av.glyphs.size(), 3u);
    EXPECT_EQ(av.glyphs[2].x, a + space);
}

TEST(Shaping, SymbolsComeFromTheFaceThatCoversThem) {
    Loaders loaders;
    FontManager fonts = loaders.manager();
    const ShapedText t = fonts.shape(u"a\u2648b,\u2B50", style(""));
    ASSERT_EQ(t.glyphs.size(), 5u);
    const FontFace* primary = fonts.typefaceFor(style("")).face;
    EXPECT_EQ(t.glyphs[0].face, primary);
    EXPECT_EQ(t.glyphs[1].face->key, "NotoSansSymbols-Regular-Subsetted.ttf");
    EXPECT_EQ(primary->nominalGlyph(0x2648), 0u);
    EXPECT_NE(t.glyphs[1].face->nominalGlyph(0x2648), 0u);
    EXPECT_EQ(t.glyphs[2].face, primary);
    // The symbols face has no comma, so the comma returns to the primary face.
    EXPECT_EQ(t.glyphs[3].face, primary);
    EXPECT_EQ(t.glyphs[4].face->key, "NotoSansSymbols-Regular-Subsetted2.ttf");
    // A code point nobody has keeps the current face (its .notdef).
    const ShapedText none = fonts.shape(u"a\U0001F300", style(""));
    EXPECT_EQ(none.glyphs.back().face, primary);
}

TEST(Shaping, TheCacheStartsOverAtItsLimit) {
    Loaders loaders;
    FontManager fonts = loaders.manager();
    const TextStyle s = style("");
    for (std::size_t i = 0; i < FontManager::kShapingCacheLimit - 1; ++i) fonts.shape(toUtf16(std::to_string(i)), s);
    EXPECT_EQ(fonts.shapingCacheSize(), FontManager::kShapingCacheLimit - 1);
    fonts.shape(u"one more", s);
    EXPECT_EQ(fonts.shapingCacheSize(), FontManager::kShapingCacheLimit);
    fonts.shape(u"0", s);  // a hit changes nothing
    EXPECT_EQ(fonts.shapingCacheSize(), FontManager::kShapingCacheLimit);
    fonts.shape(u"and another", s);
    EXPECT_EQ(fonts.shapingCacheSize(), 1u);
}

}  // namespace
}  // namespace qv::render

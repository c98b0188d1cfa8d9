#include "core/encoding/letter_case.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(LetterCase, SameNameIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"ŞEKER DAĞI", "şeker dağı", true},
        {"ı", "I", true},
        {"İ", "i", true},
        {"ab", "abc", false},
        {"Ωμέγα", "ωμέγα", true},
        {"ДОМ", "дом", true},
        {"ſ", "s", true},
        {"a", "b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(sameNameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_TRUE(sameLatin1NameIgnoringCase("\xC7" "ay", "\xE7" "AY"));
}

TEST(LetterCase, LowerCase) {
    EXPECT_EQ(text::lowerCase("İSTANBUL"), "i\xCC\x87stanbul");
    EXPECT_EQ(text::lowerCase("ΑΒΓ"), "αβγ");
    EXPECT_EQ(text::lowerCase("ΣΑΣ"), "σασ");
    EXPECT_EQ(text::lowerCase("ĞŞÇÖÜŸ×"), "ğşçöüÿ×");
    EXPECT_EQ(text::lowerCase("ЀЯ"), "Ѐя");
}

TEST(LetterCase, CodePointMappings) {
    EXPECT_EQ(text::upperCodePoint(0x00B5), 0x039Cu);
    EXPECT_EQ(text::upperCodePoint(0x0130), 0x0130u);
    EXPECT_EQ(text::upperCodePoint(0x03C2), 0x03C2u);
    EXPECT_EQ(text::upperCodePoint(0x0101), 0x0100u);
    EXPECT_EQ(text::upperCodePoint(0x0138), 0x0138u);
    EXPECT_EQ(text::lowerCodePoint(0x0130), static_cast<std::uint32_t>('i'));
    EXPECT_EQ(text::lowerCodePoint(0x0149), 0x0149u);
}

}  // namespace
}  // namespace qv::core

#include "protocol/support/search_folding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qv::core::protocol {
namespace {

TEST(SearchFoldingTest, TurkishAndOtherScripts) {
    struct Case {
        std::string input;
        std::string folded;
    };
    const std::vector<Case> cases = {
        {"  İSTANBUL\t ", "istanbul"},
        {"ÇAĞ", "çağ"},
        {"ŞİŞLİ IĞDIR", "şişli iğdir"},  // no locale rule: I folds to i
        {"ığdır ılık", "ığdır ılık"},    // the dotless small ı stays
        {"ÖZGÜR ÜNAL", "özgür ünal"},
        {"Ğğ Şş Çç Öö Üü", "ğğ şş çç öö üü"},
        {"ÀÉÎÕØÞ ×", "àéîõøþ ×"},
        {"Ÿ Ž Ź Ż Ĺ Ň Ŋ Ő", "ÿ ž ź ż ĺ ň ŋ ő"},
        {"ĸ ň ŉ ž", "ĸ ň ŉ ž"},
        {"ΑΣΩ \u03A2", "ασω \u03A2"},
        {"ДОМ Ё", "дом Ё"},
        {"ß", "ß"},
        {"", ""},
        {" \x01 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(foldForSearch(c.input), c.folded);
    }
}

TEST(SearchFoldingTest, ServerTextIsReadInItsCodePage) {
    // "İZMİR" and "Şahin" as the server's Windows-1254 bytes.
    EXPECT_EQ(foldForSearch("\xDDZM\xDDR"), "izmir");
    EXPECT_EQ(foldForSearch(" \xDE" "ahin "), "şahin");
}

TEST(SearchFoldingTest, EveryCapitalOfLatinExtendedAFoldsOntoItsPartner) {
    for (std::uint32_t c = 0x100; c <= 0x17F; ++c) {
        const std::uint32_t folded = foldCodePoint(c);
        EXPECT_TRUE(folded == c || folded == c + 1 || c == 0x130 || c == 0x178) << std::hex << c;
        if (folded != c && c != 0x130 && c != 0x178) {
            EXPECT_EQ(foldCodePoint(folded), folded) << std::hex << c;
        }
    }
    EXPECT_EQ(foldCodePoint(0x130), static_cast<std::uint32_t>('i'));
    EXPECT_EQ(foldCodePoint(0x131), 0x131u);
}

}  // namespace
}  // namespace qv::core::protocol

#include "prefs/pc_store/section_file.h"

#include "fuzz/preferences/preference_inputs.h"
#include "testing/support/turkish_locale.h"
#include "testing/support/seeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using pcshell::PreferenceSection;
using qv::fuzzing::preferenceInput;
using enum qv::fuzzing::PreferenceInput;
using qv::ui::PreferenceValue;

PreferenceSection parse(std::string_view text) {
    PreferenceSection values;
    pcshell::parseSection(text, values);
    return values;
}

TEST(SectionFile, WritesOneLinePerKeyInByteOrder) {
    const PreferenceSection values{
        {"hud-scale", std::int32_t{110}},
        {"item-glow", true},
        {"x", 0.708854139f},
        {"s", std::string("tab\tsat\xC4\xB1r\n\xC4\x9F")},
        {"neg", std::int32_t{-7}},
        {"off", false},
        {"big", std::numeric_limits<std::int64_t>::min()},
        {"quarter", 0.25f},
        {"tenth-power", 1e10f},
        {"scale", 1.2f},
        {"\xC3\xBC", std::string()},
    };
    EXPECT_EQ(pcshell::serializeSection(values),
              "big\tl\t-9223372036854775808\n"
              "hud-scale\ti\t110\n"
              "item-glow\tb\t1\n"
              "neg\ti\t-7\n"
              "off\tb\t0\n"
              "quarter\tf\t0.25\n"
              "s\ts\ttab\\tsat\xC4\xB1r\\n\xC4\x9F\n"
              "scale\tf\t1.20000005\n"
              "tenth-power\tf\t1e+10\n"
              "x\tf\t0.708854139\n"
              "\xC3\xBC\ts\t\n");
    EXPECT_EQ(pcshell::serializeSection({}), "");
}

TEST(SectionFile, EveryKindAndEveryEscapedByteRoundTrips) {
    const std::string awkward = "back\\slash\ttab\nline\rreturn\\t\\\0nul"s;
    const PreferenceSection values{
        {awkward, awkward},
        {"", std::int32_t{0}},
        {"f-min", std::numeric_limits<float>::min()},
        {"f-subnormal", std::numeric_limits<float>::denorm_min()},
        {"f-subnormal-big", 7.34683969e-40f},
        {"f-max", std::numeric_limits<float>::max()},
        {"f-neg", -3.40282e-20f},
        {"f-inf", std::numeric_limits<float>::infinity()},
        {"i-min", std::numeric_limits<std::int32_t>::min()},
        {"i-max", std::numeric_limits<std::int32_t>::max()},
        {"l-max", std::numeric_limits<std::int64_t>::max()},
        {"t", true},
    };
    const std::string text = pcshell::serializeSection(values);
    qv::testing::writeSeed("preferences", "section-round-trip", preferenceInput(SectionFile, text));
    EXPECT_EQ(parse(text), values);
    EXPECT_EQ(pcshell::unescapeField(pcshell::escapeField(awkward)), awkward);
}

struct ReadCase {
    const char* name;
    std::string text;
    PreferenceSection expected;
};

class SectionReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SectionReader, KeepsWhatItCanUseAndSkipsTheRest) {
    const ReadCase& c = GetParam();
    qv::testing::writeSeed("preferences", std::string("section-") + c.name, preferenceInput(SectionFile, c.text));
    EXPECT_EQ(parse(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SectionReader,
    ::testing::Values(
        ReadCase{"int32_out_of_range", "a\ti\t99999999999\n", {}},
        ReadCase{"int64_same_text", "a\tl\t99999999999\n", {{"a", std::int64_t{99999999999}}}},
        ReadCase{"leading_blank_trailing_junk", "a\ti\t 42xyz\n", {{"a", std::int32_t{42}}}},
        ReadCase{"int_forms", "p\ti\t+12\nm\ti\t-2147483648\nx\ti\t2147483648\ne\ti\t\ns\ti\t-\n",
                 {{"p", std::int32_t{12}}, {"m", std::int32_t{-2147483648}}}},
        ReadCase{"int64_edges", "lo\tl\t-9223372036854775808\nhi\tl\t9223372036854775808\n",
                 {{"lo", std::numeric_limits<std::int64_t>::min()}}},
        ReadCase{"bool_only_exact_one", "t\tb\t1\nw\tb\ttrue\nsp\tb\t1 \n",
                 {{"t", true}, {"w", false}, {"sp", false}}},
        ReadCase{"crlf_line_ends", "n\ti\t5\r\nflag\tb\t1\r\ns\ts\tx\r\n",
                 {{"n", std::int32_t{5}}, {"flag", false}, {"s", std::string("x\r")}}},
        ReadCase{"later_line_wins", "a\ti\t1\na\ts\tz\n", {{"a", std::string("z")}}},
        ReadCase{"bad_later_line_keeps_earlier", "a\ti\t1\na\ti\tzz\na\tq\t2\n", {{"a", std::int32_t{1}}}},
        ReadCase{"unknown_or_long_type", "a\tx\t1\nb\t\t1\nc\tii\t1\nd\tI\t1\n", {}},
        ReadCase{"empty_key", "\ti\t3\n", {{"", std::int32_t{3}}}},
        ReadCase{"missing_tabs", "abc\na\ti\n\n\nb\t\nc\ti\t7", {{"c", std::int32_t{7}}}},
        ReadCase{"tabs_inside_value", "s\ts\tx\ty\n", {{"s", std::string("x\ty")}}},
        ReadCase{"escapes", "a\\tb\ts\tx\\\\y\\q\\\nk\\\ts\t\\r\n",
                 {{"a\tb", std::string("x\\yq\\")}, {"k\\", std::string("\r")}}},
        ReadCase{"float_forms", "h\tf\t 0x1p-2\nj\tf\t-0.5junk\ni\tf\tinf\nbig\tf\t1e39\ntiny\tf\t1e-50\nw\tf\tabc\n",
                 {{"h", 0.25f}, {"j", -0.5f}, {"i", std::numeric_limits<float>::infinity()}}},
        // strtof flags subnormal results as out of range too; they are kept.
        ReadCase{"subnormal_floats", "d\tf\t1.40129846e-45\ne\tf\t1e-38\n",
                 {{"d", std::numeric_limits<float>::denorm_min()}, {"e", 1e-38f}}},
        ReadCase{"nul_inside_number", "a\ti\t12\0003\n"s, {{"a", std::int32_t{12}}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SectionReader, NanWordReadsAsNan) {
    const PreferenceSection values = parse("n\tf\tnan\n");
    ASSERT_EQ(values.count("n"), 1u);
    EXPECT_TRUE(std::isnan(std::get<float>(values.at("n"))));
}

TEST(SectionFile, FileNamesKeepOnlyLettersDigitsDashAndDot) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"media-graphics", "media-graphics.tsv"},
        {"lumora-pc-zuzeravodi", "lumora-pc-zuzeravodi.tsv"},
        {"a/b", "a_b.tsv"},
        {"a b", "a_b.tsv"},
        {"a_b", "a_b.tsv"},
        {"..", "...tsv"},
        {"", ".tsv"},
        {"\xC4\x9F\\x", "___x.tsv"},
    };
    for (const auto& [section, file] : cases) EXPECT_EQ(pcshell::sectionFileName(section), file) << section;
}

TEST(SectionFile, NumbersIgnoreTheProcessLocale) {
    const qv::testing::TurkishLocale turkish;
    ASSERT_TRUE(turkish.active()) << "tr_TR.UTF-8 is missing: run scripts/setup.sh";

    const PreferenceSection values{{"scale", 1.2f}, {"quarter", 0.25f}, {"neg", -1.5f}};
    const std::string text = pcshell::serializeSection(values);
    EXPECT_EQ(text, "neg\tf\t-1.5\nquarter\tf\t0.25\nscale\tf\t1.20000005\n");
    EXPECT_EQ(parse(text), values);
    // strtof under this locale would stop at the point.
    EXPECT_EQ(parse("q\tf\t0.25\n"), (PreferenceSection{{"q", 0.25f}}));
}

}  // namespace

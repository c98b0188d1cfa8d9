#include "prefs/records/records.h"

#include "fuzz/preferences/preference_inputs.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/records/record_loaders.h"
#include "prefs/studio_error/studio_error.h"
#include "testing/support/error_text.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace std::string_literals;
using qv::ui::PreferenceValue;
using qv::ui::StoredValue;

// A decoded record, or the text of the error it failed with.
template <typename Record>
using Outcome = std::variant<Record, std::string>;

template <typename Record>
Outcome<Record> attempt(const std::function<Record()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

template <typename Record>
struct DecodeCase {
    StoredValue stored;
    Outcome<Record> expected;
};

// Runs a decoder over a table, checks each decoded record's text round
// trips through the encoder, and hands the texts to the record fuzzer.
template <typename Record, typename Decode, typename Encode>
void checkTable(qv::fuzzing::PreferenceInput input, const std::string& record,
                const std::vector<DecodeCase<Record>>& cases, Decode decode, Encode encode) {
    int index = 0;
    for (const DecodeCase<Record>& c : cases) {
        const std::string* text = c.stored ? std::get_if<std::string>(&*c.stored) : nullptr;
        const std::string label = text != nullptr ? *text : "(not a text)";
        if (text != nullptr) {
            qv::testing::writeSeed("preferences", record + "-" + std::to_string(index++),
                                   qv::fuzzing::preferenceInput(input, *text));
        }
        const Outcome<Record> got = attempt<Record>([&] { return decode(c.stored); });
        EXPECT_EQ(got, c.expected) << record << " " << label;
        if (const Record* decoded = std::get_if<Record>(&got); decoded != nullptr && c.stored) {
            EXPECT_EQ(decode(StoredValue(encode(*decoded))), *decoded) << record << " " << label;
        }
    }
}

StoredValue text(std::string s) { return StoredValue(PreferenceValue(std::move(s))); }

TEST(Records, LootPresentationDecoder) {
    using R = qv::ui::LootPresentation;
    checkTable<R>(qv::fuzzing::PreferenceInput::LootPresentation, "loot-presentation",
                  {
                      {std::nullopt, R{}},
                      {text("1;1;5;64"), R{true, true, 5, 64}},
                      {text("1;0;0;8"), R{true, false, 0, 8}},
                      {text("1;1;05;20"), "Loot presentation preference number"s},
                      {text("1;1;-0;20"), "Loot presentation preference number"s},
                      {text("1;1; 4;20"), "Loot presentation preference number"s},
                      {text("1;1;4;2147483648"), "Loot presentation preference number"s},
                      {text("1;1;4;x"), "Loot presentation preference number"s},
                      {text("1;1;-1;20"), "Loot presentation grade"s},
                      {text("1;1;6;x"), "Loot presentation grade"s},
                      {text("1;1;4;7"), "Loot presentation range"s},
                      {text("1;1;4;65"), "Loot presentation range"s},
                      {text("1;2;4;20"), "Loot presentation preference fields"s},
                      {text("1;1;4;20;"), "Loot presentation preference fields"s},
                      {text("2;1;4;20"), "Loot presentation preference fields"s},
                      {text(""), "Loot presentation preference fields"s},
                      {text("1;1;4;" + std::string(27, '0')), "Loot presentation preference size"s},
                      {StoredValue(PreferenceValue(std::int32_t{1})), "Loot presentation preference type"s},
                  },
                  qv::ui::decodeLootPresentation, qv::ui::encodeLootPresentation);
}

TEST(Records, SkillViewDecoder) {
    using R = qv::ui::SkillView;
    checkTable<R>(qv::fuzzing::PreferenceInput::SkillView, "skill-view",
                  {
                      {std::nullopt, R{}},
                      {text("1;1;40;20"), R{true, true, 40, 20}},
                      {text("1;0;112;5"), R{true, false, 112, 5}},
                      {text("1;1;31;20"), "Skill view range"s},
                      {text("1;1;40;26"), "Skill view range"s},
                      {text("1;1;040;20"), "Skill view number"s},
                      {text("1;1;x;99"), "Skill view number"s},
                      {text("1;1;40"), "Skill view fields"s},
                      {text(std::string(40, '1')), "Skill view fields"s},
                      {StoredValue(PreferenceValue(true)), "Skill view type"s},
                  },
                  qv::ui::decodeSkillView, qv::ui::encodeSkillView);
}

std::string palette(const std::vector<std::string>& fields) {
    std::string s = "1";
    for (const std::string& field : fields) s += ";" + field;
    return s;
}

std::vector<std::string> emptySlots() { return std::vector<std::string>(13, "-"); }

std::vector<std::string> withSlot(std::size_t slot, std::string field) {
    std::vector<std::string> fields = emptySlots();
    fields[slot] = std::move(field);
    return fields;
}

TEST(Records, TooltipPaletteDecoder) {
    using R = qv::ui::TooltipPalette;
    R two;
    two.slots[0] = 0xff112233u;
    two.slots[12] = 0xffabcdefu;
    std::vector<std::string> twoFields = emptySlots();
    twoFields[0] = "ff112233";
    twoFields[12] = "ffabcdef";
    checkTable<R>(qv::fuzzing::PreferenceInput::TooltipPalette, "tooltip-palette",
                  {
                      {std::nullopt, R{}},
                      {text(palette(emptySlots())), R{}},
                      {text(palette(twoFields)), two},
                      {text(palette(withSlot(4, "ff000000"))), "Tooltip palette content"s},
                      {text(palette(withSlot(0, "7f000000"))), "Tooltip palette content"s},
                      {text(palette(emptySlots()) + ";"), "Tooltip palette content"s},
                      {text(palette(emptySlots()) + "-"), "Tooltip palette hex length"s},
                      {text(palette(withSlot(0, "FF112233"))), "Tooltip palette hex"s},
                      {text(palette(withSlot(0, "ff11223"))), "Tooltip palette hex length"s},
                      {text(palette(withSlot(0, ""))), "Tooltip palette hex length"s},
                      {text(palette(std::vector<std::string>(12, "-"))), "Tooltip palette fields"s},
                      {text("1x" + palette(emptySlots()).substr(1)), "Tooltip palette fields"s},
                      {text(""), "Tooltip palette version"s},
                      {text("2" + palette(emptySlots()).substr(1)), "Tooltip palette version"s},
                      {StoredValue(PreferenceValue(1.5f)), "Tooltip palette type"s},
                  },
                  qv::ui::decodeTooltipPalette, qv::ui::encodeTooltipPalette);
}

TEST(Records, SubHudStateDecoder) {
    using R = qv::ui::SubHudState;
    const std::array<bool, 7> current{false, true, false, false, false, false, true};
    const auto decode = [&current](const StoredValue& v) { return qv::ui::decodeSubHudState(v, current); };
    checkTable<R>(qv::fuzzing::PreferenceInput::SubHudState, "sub-hud",
                  {
                      {std::nullopt, R{current, false, 0, 0, false}},
                      {text("2|127|1|100000|0"), R{{true, true, true, true, true, true, true}, true, 100000, 0, false}},
                      {text("2|003|01|0020|-0"), R{{true, true}, true, 20, 0, false}},
                      {text("2|5|0|0|0"), R{{true, false, true}, false, 0, 0, false}},
                      {text("2|3|1|-20|-40"), "SubHUD preference outside own schema"s},
                      {text("2|128|0|0|0"), "SubHUD preference outside own schema"s},
                      {text("3|0|0|0|0"), "SubHUD preference outside own schema"s},
                      {text("1|0|2|0|0"), "SubHUD preference outside own schema"s},
                      {text("1|0|1|-100001|0"), "SubHUD preference outside own schema"s},
                      {text("2|3|1|20"), "Invalid SubHUD preference shape"s},
                      {text("2|3|1|20|40|"), "Invalid SubHUD preference shape"s},
                      {text("2|3|1||40"), "Invalid SubHUD preference integer"s},
                      {text("2|3|1|+5|40"), "Invalid SubHUD preference integer"s},
                      {text("2|3|1|-|40"), "Invalid SubHUD preference integer"s},
                      {text("2|3|1|2147483648|0"), "Invalid SubHUD preference integer"s},
                      {text("2|0|0|0|" + std::string(89, '0')), "SubHUD preference oversized"s},
                      {StoredValue(PreferenceValue(std::int64_t{2})), "Invalid SubHUD preference type"s},
                  },
                  decode, qv::ui::encodeSubHudState);
}

TEST(Records, OldSubHudPixelPositionsMustBeConvertedBeforeTheyAreWritten) {
    const qv::ui::SubHudState state = qv::ui::decodeSubHudState(text("1|3|1|-20|-40"), {});
    EXPECT_TRUE(state.pixelPoint);
    EXPECT_EQ(state.x, -20);
    EXPECT_EQ(state.switches, (std::array<bool, 7>{true, true}));
    EXPECT_THROW(
        {
            try {
                qv::ui::encodeSubHudState(state);
            } catch (const qv::ui::StudioError& e) {
                EXPECT_STREQ(e.what(), "SubHUD pixel point must be converted before commit");
                throw;
            }
        },
        qv::ui::StudioError);
    // An unplaced version 1 state is no pixel point and writes as version 2.
    const qv::ui::SubHudState loose = qv::ui::decodeSubHudState(text("1|3|0|-20|-40"), {});
    EXPECT_FALSE(loose.pixelPoint);
    EXPECT_EQ(qv::ui::encodeSubHudState(loose), "2|3|0|0|0");
}

TEST(Records, BuffColumnsDecoder) {
    using R = qv::ui::BuffColumns;
    checkTable<R>(qv::fuzzing::PreferenceInput::BuffColumns, "buff-columns",
                  {
                      {std::nullopt, R{}},
                      {text("1,1,10"), R{true, 10}},
                      {text("1,0,1"), R{false, 1}},
                      {text("1,1,0"), "Invalid own buff column count"s},
                      {text("1,1,11"), "Invalid own buff column count"s},
                      {text("1,1,5 "), "Invalid own buff column count"s},
                      {text("1,1,05"), "Invalid own buff column count"s},
                      {text("0,1,5"), "Invalid own buff column preference"s},
                      {text("1,2,5"), "Invalid own buff column preference"s},
                      {text("1,1;5"), "Invalid own buff column preference"s},
                      {text("1,1,100"), "Invalid own buff column preference"s},
                      {text("1,1,"), "Invalid own buff column preference"s},
                      {StoredValue(PreferenceValue(std::int32_t{10})), "Invalid own buff column preference"s},
                  },
                  qv::ui::decodeBuffColumns, qv::ui::encodeBuffColumns);
}

TEST(Records, EncodersRefuseWhatTheDecodersWouldRefuse) {
    qv::ui::TooltipPalette slotFour;
    slotFour.slots[4] = 0xff000000u;
    qv::ui::TooltipPalette translucent;
    translucent.slots[0] = 0x7f000000u;
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { qv::ui::encodeLootPresentation({false, true, 4, 20}); }, "OWN loot presentation policy"},
        {[] { qv::ui::encodeLootPresentation({true, true, 6, 20}); }, "OWN loot presentation policy"},
        {[] { qv::ui::encodeLootPresentation({true, true, 4, 65}); }, "OWN loot presentation policy"},
        {[] { qv::ui::encodeSkillView({false, true, 40, 20}); }, "OWN skill view policy"},
        {[] { qv::ui::encodeSkillView({true, true, 113, 20}); }, "OWN skill view policy"},
        {[] { qv::ui::encodeSkillView({true, true, 40, 4}); }, "OWN skill view policy"},
        {[&] { qv::ui::encodeTooltipPalette(slotFour); }, "Tooltip palette"},
        {[&] { qv::ui::encodeTooltipPalette(translucent); }, "Tooltip palette"},
        {[] { qv::ui::encodeBuffColumns({true, 0}); }, "Own buff columns must be1..10"},
        {[] { qv::ui::encodeBuffColumns({true, 11}); }, "Own buff columns must be1..10"},
        {[] { qv::ui::encodeSubHudState({{}, true, -1, 0, false}); }, "SubHUD preference outside own schema"},
    };
    for (const auto& [encode, error] : cases) EXPECT_EQ(qv::testing::errorText(encode), error);
    EXPECT_EQ(qv::ui::encodeSubHudState({{}, false, -1, 7, false}), "2|0|0|0|0");
}

TEST(Records, GameUiLoadersKeepTheirViewWhenARecordFailsToDecode) {
    qv::testing::TempDir dir;
    pcshell::PcPreferences store(dir.path().string());

    qv::ui::SkillView view{true, false, 99, 9};
    EXPECT_TRUE(qv::ui::loadSkillView(store, view));
    EXPECT_EQ(view, qv::ui::SkillView{});

    view = {true, false, 99, 9};
    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kSkillViewKey, std::string("1;1;40;200"));
    EXPECT_FALSE(qv::ui::loadSkillView(store, view));
    EXPECT_EQ(view, (qv::ui::SkillView{true, false, 99, 9}));
    // The failed record stays as stored.
    EXPECT_EQ(*store.get(qv::ui::kZuzeRavodiSection, qv::ui::kSkillViewKey), PreferenceValue("1;1;40;200"s));

    qv::ui::LootPresentation presentation{true, false, 1, 9};
    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kLootPresentationKey, std::int32_t{1});
    EXPECT_TRUE(qv::ui::loadLootPresentation(store, presentation, false));
    EXPECT_FALSE(qv::ui::loadLootPresentation(store, presentation, true));
    EXPECT_EQ(presentation, (qv::ui::LootPresentation{true, false, 1, 9}));
    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kLootPresentationKey, std::string("1;0;3;30"));
    EXPECT_TRUE(qv::ui::loadLootPresentation(store, presentation, true));
    EXPECT_EQ(presentation, (qv::ui::LootPresentation{true, false, 3, 30}));

    qv::ui::TooltipPalette colours;
    colours.slots[1] = 0xff010203u;
    store.set(qv::ui::kZuzeRavodiSection, qv::ui::kTooltipPaletteKey, std::string("1"));
    EXPECT_FALSE(qv::ui::loadTooltipPalette(store, colours));
    EXPECT_EQ(colours.slots[1], 0xff010203u);
}

}  // namespace

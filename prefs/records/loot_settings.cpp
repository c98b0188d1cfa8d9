#include "prefs/records/loot_settings.h"

#include "prefs/records/record_fields.h"
#include "prefs/records/record_loaders.h"

#include <mutex>
#include <stdexcept>
#include <string_view>

namespace qv::ui {
namespace {

using record_fields::plainUnsigned;
using record_fields::split;
using record_fields::textOf;

constexpr std::uint32_t kMaxFlags = 1023;
constexpr std::uint32_t kMaxPrice = 999999999;
constexpr std::uint32_t kMaxGrade = 7;
constexpr std::size_t kV1MinBytes = 5;
constexpr std::size_t kV1MaxBytes = 24;
constexpr std::size_t kV2MaxBytes = 90;
constexpr std::size_t kV2Fields = 10;

struct CurrentLootSettings {
    std::mutex mutex;
    LootSettings settings;
};

CurrentLootSettings& current() {
    static CurrentLootSettings instance;
    return instance;
}

std::uint32_t flagsOf(const LootSettings& settings) {
    std::uint32_t flags = 0;
    for (std::size_t i = 0; i < settings.switches.size(); ++i) flags |= settings.switches[i] ? 1u << i : 0u;
    return flags;
}

void setSwitches(LootSettings& settings, std::uint32_t flags) {
    for (std::size_t i = 0; i < settings.switches.size(); ++i) settings.switches[i] = ((flags >> i) & 1u) != 0;
}

}  // namespace

void LootSettings::publish() const {
    if (price > kMaxPrice || grade > kMaxGrade) throw std::invalid_argument("Invalid saved loot price");
    CurrentLootSettings& c = current();
    std::lock_guard lock(c.mutex);
    c.settings = *this;
}

bool LootSettings::usesExtendedFields() const {
    const LootSettings defaults;
    return extendedA != defaults.extendedA || extendedB != defaults.extendedB ||
           extendedNumber != defaults.extendedNumber || grade != defaults.grade;
}

LootSettings currentLootSettings() {
    CurrentLootSettings& c = current();
    std::lock_guard lock(c.mutex);
    return c.settings;
}

LootSettings decodeLootSettingsV1(const std::string& text) {
    if (text.size() < kV1MinBytes || text.size() > kV1MaxBytes || text.compare(0, 2, "1,") != 0) {
        throw std::invalid_argument("Invalid loot settings version/length");
    }
    const std::size_t comma = text.find(',', 2);
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
        throw std::invalid_argument("Invalid loot settings fields");
    }
    const std::string_view view(text);
    const auto flags = plainUnsigned(view.substr(2, comma - 2));
    const auto price = plainUnsigned(view.substr(comma + 1));
    if (!flags || !price) throw std::invalid_argument("Invalid loot decimal");
    if (*flags > kMaxFlags || *price > kMaxPrice) throw std::invalid_argument("Loot settings range");
    LootSettings settings;
    setSwitches(settings, *flags);
    settings.price = *price;
    return settings;
}

LootSettings decodeLootSettingsV2(const StoredValue& v2, const StoredValue& v1) {
    if (!v2) throw std::invalid_argument("Missing extended loot record");
    const std::string* text = textOf(*v2);
    if (text == nullptr || text->size() > kV2MaxBytes) throw std::invalid_argument("Saved extended loot type/length");
    const auto fields = split(*text, ',');
    if (fields.size() != kV2Fields) throw std::invalid_argument("Extended loot fields");
    std::uint32_t numbers[kV2Fields] = {};
    for (std::size_t i = 0; i < kV2Fields; ++i) {
        const auto number = plainUnsigned(fields[i]);
        if (!number) throw std::invalid_argument("Extended loot decimal");
        numbers[i] = *number;
    }
    const auto [version, flags, price, extendedB, extendedNumber, grade, v1Existed, v1Flags, v1Price, extendedA] =
        numbers;
    if (version != 2 || flags > kMaxFlags || price > kMaxPrice || extendedB > 1 || extendedNumber > 255 ||
        grade > kMaxGrade || v1Existed > 1 || v1Flags > kMaxFlags || v1Price > kMaxPrice || extendedA > 1) {
        throw std::invalid_argument("Extended loot range");
    }

    LootSettings settings = readLootSettingsV1(v1);
    // v2's own switches and price count only while v1 is still what v2 saw.
    const bool v1Unchanged = (v1.has_value() == (v1Existed == 1)) &&
                             encodeLootSettingsV1(settings) ==
                                 "1," + std::string(fields[7]) + "," + std::string(fields[8]);
    if (v1Unchanged) {
        setSwitches(settings, flags);
        settings.price = price;
    }
    settings.extendedA = extendedA == 1;
    settings.extendedB = extendedB == 1;
    settings.extendedNumber = static_cast<std::uint8_t>(extendedNumber);
    settings.grade = static_cast<std::uint8_t>(grade);
    return settings;
}

std::string encodeLootSettingsV1(const LootSettings& settings) {
    if (settings.price > kMaxPrice) throw std::invalid_argument("Loot price range");
    return "1," + std::to_string(flagsOf(settings)) + "," + std::to_string(settings.price);
}

std::string encodeLootSettingsV2(const LootSettings& settings, const StoredValue& currentV1) {
    if (settings.grade > kMaxGrade) throw std::invalid_argument("Loot grade range");
    if (settings.price > kMaxPrice) throw std::invalid_argument("Loot price range");
    const LootSettings v1 = readLootSettingsV1(currentV1);
    return "2," + std::to_string(flagsOf(settings)) + "," + std::to_string(settings.price) + "," +
           (settings.extendedB ? "1" : "0") + "," + std::to_string(settings.extendedNumber) + "," +
           std::to_string(settings.grade) + "," + (currentV1 ? "1" : "0") + "," + std::to_string(flagsOf(v1)) + "," +
           std::to_string(v1.price) + "," + (settings.extendedA ? "1" : "0");
}

LootSettings readLootSettingsV1(const StoredValue& v1) {
    if (!v1) return {};
    const std::string* text = textOf(*v1);
    if (text == nullptr) throw std::invalid_argument("Saved loot settings type");
    return decodeLootSettingsV1(*text);
}

StoredLootSettings loadLootSettings(Preferences& preferences) {
    StoredLootSettings stored;
    stored.v1 = readZuzeRavodiPref(preferences, kLootSettingsV1Key);
    stored.v2 = readZuzeRavodiPref(preferences, kLootSettingsV2Key);
    stored.effective = readLootSettingsV1(stored.v1);
    if (stored.v2) stored.effective = decodeLootSettingsV2(stored.v2, stored.v1);
    return stored;
}

}  // namespace qv::ui

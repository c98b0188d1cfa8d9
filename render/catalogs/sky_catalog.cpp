#include "render/catalogs/sky_catalog.h"

#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "render/catalogs/token_stream.h"

namespace qv::render {
namespace {

constexpr const char* kSchedulePath = "live/sky/sky.txt";
constexpr std::string_view kContract = "# own-lumora-sky-v2:";
constexpr std::int32_t kLastKind = 12;
constexpr std::uint32_t kSecondsPerDay = 86400;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

// Hexadecimal up to the first other character, an optional "0x" first;
// nothing readable gives 0, and a value past 32 bits saturates.
std::uint32_t hexValue(std::string_view token) {
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) token.remove_prefix(2);
    std::uint64_t value = 0;
    for (char c : token) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) break;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        value = std::min<std::uint64_t>(value * 16 + std::uint64_t(digit), 0xFFFFFFFFu);
    }
    return std::uint32_t(value);
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

SkySchedule parseSkyCatalog(const std::string& text) {
    SkySchedule schedule;
    SkyDefinition* current = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        m3::TokenStream tokens(line);
        std::string command;
        if (!tokens.read(command)) continue;
        if (command == "zone") {
            std::int32_t zone = 0;
            std::string sky;
            if (tokens.read(zone) && tokens.read(sky)) schedule.zones[zone] = std::move(sky);
        } else if (command == "sky") {
            std::string name;
            std::int32_t number = 0;
            if (tokens.read(name) && tokens.read(number)) {
                current = &schedule.skies[name];
                current->number = number;
            }
        } else if (command == "c" && current != nullptr) {
            SkyChange change;
            std::string colorA, colorB;
            if (tokens.read(change.kind) && tokens.read(change.second) && tokens.read(colorA) &&
                tokens.read(colorB) && tokens.read(change.value) && change.kind >= 0 && change.kind <= kLastKind) {
                change.colorA = hexValue(colorA);
                change.colorB = hexValue(colorB);
                current->changes.push_back(change);
            }
        }
    }
    return schedule;
}

void loadSkyCatalog(SkyCatalog& catalog, const m3::AssetLoader& loader) {
    const std::string text = textOf(loader(kSchedulePath));
    if (!text.starts_with(kContract)) fail("Own full-color sky contract required");
    SkySchedule schedule = parseSkyCatalog(text);
    if (schedule.zones.empty() || schedule.skies.empty()) fail("Own sky schedule empty");
    for (const auto& [zone, sky] : schedule.zones) {
        if (!schedule.skies.contains(sky)) fail("Own zone sky missing");
    }
    for (const auto& [name, sky] : schedule.skies) {
        if (sky.changes.empty()) fail("Own sky day changes missing");
        for (const SkyChange& change : sky.changes) {
            if (change.second >= kSecondsPerDay || !std::isfinite(change.value) || change.value < 0.0f) {
                fail("Own sky day change bounds");
            }
        }
    }
    std::array<std::vector<std::uint8_t>, 7> files;
    for (std::size_t slot = 0; slot < files.size(); ++slot) {
        files[slot] = loader(std::string("live/sky/own-") + kSkyTextureNames[slot] + ".bin");
        checkSkyTexture(files[slot], "Own sky RGBA bounds");
    }
    catalog.schedule = std::move(schedule);
    catalog.files = std::move(files);
}

}  // namespace qv::render

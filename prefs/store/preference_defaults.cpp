#include "prefs/store/preference_defaults.h"

#include "prefs/store/preferences.h"

#include <utility>

namespace qv::ui {
namespace {

struct DefaultEntry {
    const char* section;
    const char* key;
    PreferenceValue value;
};

// Floats are written with nine significant digits: each is the float nearest
// to the written decimal.
PreferenceDefaultTable buildDefaults() {
    const DefaultEntry entries[] = {
        // media-graphics
        {"media-graphics", "buff-size", std::int32_t{70}},
        {"media-graphics", "merchant-size", std::int32_t{80}},
        {"media-graphics", "party-size", std::int32_t{100}},
        {"media-graphics", "party-opacity", std::int32_t{90}},
        {"media-graphics", "party-x", 0.0917547196f},
        {"media-graphics", "party-y", 0.510245085f},
        {"media-graphics", "player-distance", std::int32_t{75}},
        {"media-graphics", "weapon-distance", std::int32_t{75}},
        {"media-graphics", "effect-distance", std::int32_t{180}},
        {"media-graphics", "merchant-distance", std::int32_t{10}},
        {"media-graphics", "player-name-distance", std::int32_t{100}},
        {"media-graphics", "mob-name-distance", std::int32_t{100}},
        {"media-graphics", "view-distance", std::int32_t{260}},
        {"media-graphics", "full-detail-players", std::int32_t{40}},
        {"media-graphics", "sprite-distance", std::int32_t{30}},
        {"media-graphics", "sprite-refresh", std::int32_t{48}},
        {"media-graphics", "effect-quality-distance", std::int32_t{30}},
        {"media-graphics", "animation-lod-distance", std::int32_t{18}},
        {"media-graphics", "dynamic-resolution", true},
        {"media-graphics", "cape-wave-strength", std::int32_t{100}},
        {"media-graphics", "lower-nova", false},
        {"media-graphics", "light-intensity", std::int32_t{125}},
        {"media-graphics", "bloom", std::int32_t{0}},
        {"media-graphics", "sunlight", true},
        {"media-graphics", "sky", true},
        {"media-graphics", "clouds", true},
        {"media-graphics", "day-cycle", false},
        {"media-graphics", "shadows", std::int32_t{2}},
        {"media-graphics", "hdr", false},
        {"media-graphics", "post-blur", std::int32_t{0}},
        {"media-graphics", "fps", std::int32_t{0}},
        {"media-graphics", "textures", std::int32_t{2}},
        {"media-graphics", "animation-lod", true},
        {"media-graphics", "effects", std::int32_t{59}},
        {"media-graphics", "music", std::int32_t{38}},
        {"media-graphics", "particle-density", std::int32_t{1}},
        {"media-graphics", "animated-ui", true},
        {"media-graphics", "post-brightness", std::int32_t{100}},
        {"media-graphics", "post-contrast", std::int32_t{100}},
        {"media-graphics", "post-saturation", std::int32_t{100}},
        {"media-graphics", "post-diffusion", std::int32_t{0}},
        {"media-graphics", "teleport-effect", std::int32_t{1}},
        {"media-graphics", "terrain-grass", true},
        {"media-graphics", "grass-density", std::int32_t{50}},
        // game-ui
        {"game-ui", "max-area-skill-range-v2", true},
        {"game-ui", "hidden", std::int32_t{7936}},
        {"game-ui", "combo-helper", true},
        // ui-fonts
        {"ui-fonts", "chat", std::int32_t{10}},
        {"ui-fonts", "notice-size", std::int32_t{48}},
        {"ui-fonts", "notice-speed", std::int32_t{15}},
        {"ui-fonts", "notice-text", std::int32_t{26}},
        // camera-panel
        {"camera-panel", "x", 0.708854139f},
        {"camera-panel", "y", 0.0f},
        // skill-layout
        {"skill-layout", "1:enabled", std::int32_t{255}},
        {"skill-layout", "1:0:s", 1.20000005f},
        {"skill-layout", "1:0:x", 0.767301023f},
        {"skill-layout", "1:0:y", 0.823266566f},
        {"skill-layout", "1:1:s", 1.20000005f},
        {"skill-layout", "1:1:x", 0.781713843f},
        {"skill-layout", "1:1:y", 0.704081833f},
        {"skill-layout", "1:2:s", 1.20000005f},
        {"skill-layout", "1:2:x", 0.921484292f},
        {"skill-layout", "1:2:y", 0.596527755f},
        {"skill-layout", "1:3:s", 1.20000005f},
        {"skill-layout", "1:3:x", 0.706335425f},
        {"skill-layout", "1:3:y", 0.903472185f},
        {"skill-layout", "1:4:s", 1.20000005f},
        {"skill-layout", "1:4:x", 0.84653312f},
        {"skill-layout", "1:4:y", 0.631249964f},
        {"skill-layout", "1:5:s", 1.20000005f},
        {"skill-layout", "1:5:x", 0.779180825f},
        {"skill-layout", "1:5:y", 0.552219629f},
        {"skill-layout", "1:6:s", 1.20000005f},
        {"skill-layout", "1:6:x", 0.72882688f},
        {"skill-layout", "1:6:y", 0.619499028f},
        {"skill-layout", "1:7:s", 1.20000005f},
        {"skill-layout", "1:7:x", 0.878210425f},
        {"skill-layout", "1:7:y", 0.466319442f},
        {"skill-layout", "1:8:s", 1.10000002f},
        {"skill-layout", "1:8:x", 0.872558594f},
        {"skill-layout", "1:8:y", 0.815104187f},
        {"skill-layout", "1:9:s", 0.850000024f},
        {"skill-layout", "1:9:x", 0.966009438f},
        {"skill-layout", "1:9:y", 0.651706994f},
        {"skill-layout", "1:10:s", 0.850000024f},
        {"skill-layout", "1:10:x", 0.966650307f},
        {"skill-layout", "1:10:y", 0.878211796f},
        {"skill-layout", "1:11:s", 0.800000012f},
        {"skill-layout", "1:11:x", 0.914898694f},
        {"skill-layout", "1:11:y", 0.415351719f},
        {"skill-layout", "1:12:s", 0.850000024f},
        {"skill-layout", "1:12:x", 0.972802758f},
        {"skill-layout", "1:12:y", 0.735402763f},
        {"skill-layout", "1:13:s", 1.20000005f},
        {"skill-layout", "1:13:x", 0.595703125f},
        {"skill-layout", "1:13:y", 0.46875f},
        {"skill-layout", "1:14:s", 1.20000005f},
        {"skill-layout", "1:14:x", 0.663085938f},
        {"skill-layout", "1:14:y", 0.46875f},
        {"skill-layout", "1:15:s", 1.20000005f},
        {"skill-layout", "1:15:x", 0.73046875f},
        {"skill-layout", "1:15:y", 0.46875f},
        {"skill-layout", "1:16:s", 1.20000005f},
        {"skill-layout", "1:16:x", 0.797851562f},
        {"skill-layout", "1:16:y", 0.46875f},
        {"skill-layout", "1:17:s", 1.20000005f},
        {"skill-layout", "1:17:x", 0.595703125f},
        {"skill-layout", "1:17:y", 0.347222209f},
        {"skill-layout", "1:18:s", 1.20000005f},
        {"skill-layout", "1:18:x", 0.663085938f},
        {"skill-layout", "1:18:y", 0.347222209f},
        {"skill-layout", "1:19:s", 1.20000005f},
        {"skill-layout", "1:19:x", 0.73046875f},
        {"skill-layout", "1:19:y", 0.347222209f},
        {"skill-layout", "1:20:s", 1.20000005f},
        {"skill-layout", "1:20:x", 0.797851562f},
        {"skill-layout", "1:20:y", 0.347222209f},
    };
    PreferenceDefaultTable table;
    for (const DefaultEntry& entry : entries) table.emplace(std::pair{std::string(entry.section), std::string(entry.key)}, entry.value);
    return table;
}

template <typename T>
const T* defaultOf(std::string_view section, std::string_view key) {
    const PreferenceValue* value = preferenceDefault(section, key);
    return value != nullptr ? std::get_if<T>(value) : nullptr;
}

// The read rule of every typed getter: the stored value of the kind looked
// for, else the built-in one of that kind, else the caller's fallback.
template <typename T>
T readOr(Preferences& preferences, const std::string& section, const std::string& key, T fallback) {
    if (const PreferenceValue* stored = preferences.get(section, key)) {
        if (const T* value = std::get_if<T>(stored)) return *value;
    }
    if (const T* builtIn = defaultOf<T>(section, key)) return *builtIn;
    return fallback;
}

}  // namespace

bool PreferencePairLess::operator()(const PreferencePair& a, const PreferencePair& b) const {
    return a < b;
}

bool PreferencePairLess::operator()(const PreferencePair& a, const PreferencePairView& b) const {
    return PreferencePairView(a.first, a.second) < b;
}

bool PreferencePairLess::operator()(const PreferencePairView& a, const PreferencePair& b) const {
    return a < PreferencePairView(b.first, b.second);
}

const PreferenceDefaultTable& preferenceDefaults() {
    // Built once on first use; C++ makes the first use from several threads safe.
    static const PreferenceDefaultTable table = buildDefaults();
    return table;
}

const PreferenceValue* preferenceDefault(std::string_view section, std::string_view key) {
    const PreferenceDefaultTable& table = preferenceDefaults();
    const auto found = table.find(PreferencePairView(section, key));
    return found == table.end() ? nullptr : &found->second;
}

bool preferenceDefaultBool(const char* section, const char* key) {
    const bool* value = defaultOf<bool>(section, key);
    return value != nullptr && *value;
}

std::int32_t preferenceDefaultInt(const char* section, const char* key) {
    const std::int32_t* value = defaultOf<std::int32_t>(section, key);
    return value != nullptr ? *value : 0;
}

bool prefBool(Preferences& preferences, const std::string& section, const std::string& key, bool fallback) {
    return readOr(preferences, section, key, fallback);
}

float prefFloat(Preferences& preferences, const std::string& section, const std::string& key, float fallback) {
    return readOr(preferences, section, key, fallback);
}

std::string prefString(Preferences& preferences, const std::string& section, const std::string& key,
                       const std::string& fallback) {
    return readOr<std::string>(preferences, section, key, fallback);
}

std::int32_t Preferences::intOr(const std::string& section, const std::string& key, std::int32_t fallback) {
    return readOr(*this, section, key, fallback);
}

}  // namespace qv::ui

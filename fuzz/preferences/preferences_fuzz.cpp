// The readers of preference data a player's files can hold: section files,
// the saved-account record and the versioned records. None may crash; every
// refusal is the reader's own error type; what a reader accepts writes back
// to something it reads the same way.
#include "fuzz/preferences/preference_inputs.h"
#include "prefs/accounts/saved_account_list.h"
#include "prefs/pc_store/section_file.h"
#include "prefs/records/loot_settings.h"
#include "prefs/records/records.h"
#include "prefs/studio_error/studio_error.h"
#include "prefs/vault/secure_store.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using qv::fuzzing::PreferenceInput;
using qv::ui::StoredValue;

// Holds one entry in memory: the fuzz bytes as the saved-account record.
class MemoryVault final : public qv::core::SecureStore {
public:
    explicit MemoryVault(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)), present_(true) {}

    void save(const std::string&, const unsigned char* data, std::size_t size) override {
        bytes_.assign(data, data + size);
        present_ = true;
    }
    bool load(const std::string&, std::vector<unsigned char>& out) override {
        if (present_) out = bytes_;
        return present_;
    }
    void remove(const std::string&) override { present_ = false; }

private:
    std::vector<unsigned char> bytes_;
    bool present_;
};

void sectionFile(std::string_view text) {
    pcshell::PreferenceSection values;
    pcshell::parseSection(text, values);
    const std::string written = pcshell::serializeSection(values);
    pcshell::PreferenceSection again;
    pcshell::parseSection(written, again);
    if (pcshell::serializeSection(again) != written) std::abort();
}

void savedAccounts(std::string_view bytes) {
    MemoryVault vault(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    qv::ui::SavedAccountList list(vault);
    try {
        const std::vector<std::u16string> names = list.names();
        if (names.size() > 32) std::abort();
        if (names.empty()) return;
        if (!list.find(names.back())) std::abort();
        list.save(names.back(), u"parola");
        if (list.names().front() != names.back()) std::abort();
        list.forget(names.back());
        if (list.names().size() != names.size() - 1) std::abort();
    } catch (const qv::core::VaultError&) {
    }
}

// A decoded record encodes to a text that decodes to the same record.
template <typename Decode, typename Encode>
void record(std::string_view text, Decode decode, Encode encode) {
    try {
        const auto decoded = decode(StoredValue(std::string(text)));
        if (decode(StoredValue(encode(decoded))) != decoded) std::abort();
    } catch (const std::invalid_argument&) {
    }
}

void subHud(std::string_view text) {
    const auto decode = [](const StoredValue& value) { return qv::ui::decodeSubHudState(value, {}); };
    try {
        const qv::ui::SubHudState state = decode(StoredValue(std::string(text)));
        if (state.pixelPoint) return;
        qv::ui::SubHudState written = decode(StoredValue(qv::ui::encodeSubHudState(state)));
        if (!state.placed) written.x = state.x, written.y = state.y;
        if (written != state) std::abort();
    } catch (const qv::ui::StudioError&) {
    }
}

void lootV2(std::string_view text) {
    const std::size_t split = text.find('\n');
    const StoredValue v2(std::string(text.substr(0, split)));
    const StoredValue v1 = split == std::string_view::npos ? StoredValue() : StoredValue(std::string(text.substr(split + 1)));
    try {
        const qv::ui::LootSettings settings = qv::ui::decodeLootSettingsV2(v2, v1);
        if (qv::ui::decodeLootSettingsV2(StoredValue(qv::ui::encodeLootSettingsV2(settings, v1)), v1) != settings) {
            std::abort();
        }
    } catch (const std::invalid_argument&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto input = static_cast<PreferenceInput>(data[0] % static_cast<std::uint8_t>(PreferenceInput::Count));
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (input) {
    case PreferenceInput::SectionFile: sectionFile(rest); break;
    case PreferenceInput::SavedAccounts: savedAccounts(rest); break;
    case PreferenceInput::LootPresentation:
        record(rest, qv::ui::decodeLootPresentation, qv::ui::encodeLootPresentation);
        break;
    case PreferenceInput::SkillView: record(rest, qv::ui::decodeSkillView, qv::ui::encodeSkillView); break;
    case PreferenceInput::TooltipPalette: record(rest, qv::ui::decodeTooltipPalette, qv::ui::encodeTooltipPalette); break;
    case PreferenceInput::SubHudState: subHud(rest); break;
    case PreferenceInput::BuffColumns: record(rest, qv::ui::decodeBuffColumns, qv::ui::encodeBuffColumns); break;
    case PreferenceInput::LootSettingsV1:
        record(
            rest, [](const StoredValue& v) { return qv::ui::readLootSettingsV1(v); },
            qv::ui::encodeLootSettingsV1);
        break;
    case PreferenceInput::LootSettingsV2: lootV2(rest); break;
    case PreferenceInput::Count: break;
    }
    return 0;
}

#include "assets/source/pc_game_data.h"

#include "prefs/store/preferences.h"

namespace pcshell {
namespace {

constexpr const char* kSection = "game-data";
constexpr const char* kLastZoneKey = "last-zone";

}  // namespace

PcGameData::PcGameData(const qv::core::AssetSource* assets, qv::ui::Preferences& preferences, std::string patchFolder)
    : assets_(assets), preferences_(&preferences), patchFolder_(std::move(patchFolder)) {}

const qv::core::AssetSource* PcGameData::assets() const { return assets_; }

std::string PcGameData::patchFolder() const { return patchFolder_; }

int PcGameData::lastZone(int fallback) const { return preferences_->intOr(kSection, kLastZoneKey, fallback); }

void PcGameData::setLastZone(int zone) { preferences_->set(kSection, kLastZoneKey, qv::ui::PreferenceValue(zone)); }

}  // namespace pcshell

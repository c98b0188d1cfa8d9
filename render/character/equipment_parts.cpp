#include "render/character/equipment_parts.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "render/formats/character_file.h"
#include "render/formats/plug_file.h"
#include "render/formats/skin.h"

namespace qv::render {

EquipmentSlots hideEquipmentSlots(const EquipmentSlots& slots, std::uint32_t flags) {
    EquipmentSlots shown = slots;
    if ((flags & 0x8000u) != 0) shown[1] = 0;
    if ((flags & 0x2000u) != 0) shown[46] = 0;
    if ((flags & 0x4000u) != 0) shown[43] = 0;
    return shown;
}

namespace {

constexpr std::int32_t kClanAddonItem = -5;
constexpr std::int32_t kMaxClanGrade = 5;

bool isWeaponSlot(std::int32_t slot) { return slot == 6 || slot == 8; }

bool holdsGeometry(const ::m3::Part& part) { return !part.vertices.empty() || !part.hullVertices.empty(); }

// Appends one part or plug; true when the character gained a part.
bool attach(::m3::Character& character, const ::m3::AssetLoader& loader, const std::string& path, std::int32_t joint,
            const PartLoader& parts) {
    const std::size_t before = character.parts.size();
    if (parts) {
        ::m3::Part part = parts(character, loader, path, joint, false, 1.0f);
        if (joint == kSkinnedPart || holdsGeometry(part)) character.parts.push_back(std::move(part));
    } else if (joint == kSkinnedPart) {
        character.parts.push_back(::m3::readPart(character, loader, path));
    } else {
        ::m3::readPlug(character, loader, path, joint, false, 1.0f);
    }
    return character.parts.size() > before;
}

// A local catalog when none is given.
const ::m3::EquipmentCatalog& catalogOrLocal(const ::m3::EquipmentCatalog* given, const ::m3::AssetLoader& loader,
                                             ::m3::EquipmentCatalog& local) {
    if (given != nullptr) return *given;
    if (!::m3::loadEquipmentCatalog(local, loader)) throw std::runtime_error("Equipment catalog preparation failed");
    return local;
}

int applyRows(::m3::Character& character, const ::m3::AssetLoader& loader,
              const std::vector<::m3::EquipmentEntry>& rows, const EquipmentSlots& items, const PartLoader& parts,
              bool plugsOnly) {
    const ::m3::RebirthLevels& levels = rebirthLevelsFor(loader);
    int applied = 0;
    for (const ::m3::EquipmentEntry& row : rows) {
        if (plugsOnly && row.bone < 0) continue;
        const std::int32_t joint = row.bone < 0 ? kSkinnedPart : row.bone;
        if (attach(character, loader, row.path, joint, parts)) {
            ::m3::Part& part = character.parts.back();
            const std::uint32_t item = items[std::size_t(row.slot)];
            const auto level = levels.find(item);
            part.itemId = std::int32_t(item);
            part.rebirthLevel = level == levels.end() ? 0 : level->second;
            part.weapon = isWeaponSlot(row.slot);
        }
        ++applied;
    }
    ::m3::Skeleton::animate(character, 0.0f);
    return applied;
}

}  // namespace

std::string commanderBodyPath(std::int32_t race) { return "live/commander-race-" + std::to_string(race) + ".m3chr"; }

std::string npcModelPath(std::int32_t id) { return "live/npc-" + std::to_string(id) + ".m3chr"; }

const ::m3::RebirthLevels& rebirthLevelsFor(const ::m3::AssetLoader& loader) {
    // call_once leaves the flag unset when the call throws, so the next
    // caller reads the file again.
    static std::once_flag once;
    static ::m3::RebirthLevels levels;
    std::call_once(once, [&] { levels = ::m3::loadRebirthLevels(loader); });
    return levels;
}

int applyEquipmentParts(::m3::Character& character, const ::m3::AssetLoader& loader, std::int32_t race,
                        const EquipmentSlots& items, const ::m3::EquipmentCatalog* catalog, const PartLoader& parts) {
    ::m3::EquipmentCatalog local;
    const ::m3::EquipmentCatalog& used = catalogOrLocal(catalog, loader, local);
    return applyRows(character, loader, resolveItemParts(used, race, items, false), items, parts, false);
}

int attachNpcWeapons(::m3::Character& character, const ::m3::AssetLoader& loader, std::int32_t /*model*/,
                     std::int32_t race, const EquipmentSlots& items, const ::m3::EquipmentCatalog* catalog,
                     const PartLoader& parts) {
    ::m3::EquipmentCatalog local;
    const ::m3::EquipmentCatalog& used = catalogOrLocal(catalog, loader, local);
    const EquipmentSlots weapons = weaponItems(items);
    return applyRows(character, loader, resolveItemParts(used, race, weapons, false), weapons, parts, true);
}

std::shared_ptr<const ::m3::EquipmentCatalog> equipmentCatalog(PlayerRenderer::LookCache& looks,
                                                               const ::m3::AssetLoader& loader,
                                                               const std::string& root) {
    {
        std::lock_guard<std::mutex> guard(looks.catalogLock);
        if (looks.catalog && looks.catalogRoot == root) return looks.catalog;
    }
    auto catalog = std::make_shared<::m3::EquipmentCatalog>();
    try {
        if (!::m3::loadEquipmentCatalog(*catalog, loader)) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(looks.catalogLock);
    looks.catalog = catalog;
    looks.catalogRoot = root;
    return catalog;
}

}  // namespace qv::render

namespace m3 {

bool attachClanAddon(Character& character, const AssetLoader& loader, std::int32_t race, std::int32_t grade,
                  std::int32_t kind, const qv::render::PartLoader& parts) {
    const bool switched = kind >= 1 && kind <= qv::render::kMaxClanGrade;
    const bool gradeValid = grade >= 1 && grade <= qv::render::kMaxClanGrade;
    if (switched && !gradeValid) grade = qv::render::kMaxClanGrade;
    if (!switched && !gradeValid) return false;
    if (!((race >= 1 && race <= 4) || (race >= 11 && race <= 13))) return false;
    char path[64];
    std::snprintf(path, sizeof path, "item/clanaddon_%03d_%d.m3cplug", race, grade);
    if (qv::render::attach(character, loader, path, -1, parts)) {
        character.parts.back().itemId = switched ? qv::render::kClanAddonItem : 0;
    }
    return true;
}

}  // namespace m3

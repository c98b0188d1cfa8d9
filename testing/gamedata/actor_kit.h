#pragma once

// Building blocks of character files for the generated world and the tests:
// rigs, box-shaped skins, skin and part files, and a character with every
// file it names, written into a data file set.

#include <cstdint>
#include <string>
#include <vector>

#include "render/records/character.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/textures.h"

namespace qv::testing {

// `count` joints, each a child of the one before and `step` away from it.
JointSpec jointChain(int count, Vec3 step);

// The player rig of 24 joints: the root at the origin, joints 1 to 15 a
// chain up the body 0.1 apart, joints 16 to 23 a chain from the root out to
// the side 0.1 apart. Its joint ranges are (16, 1, 23, 15).
JointSpec playerRig();
inline constexpr int kPlayerRigJoints = 24;

// A box between two corners: 8 vertices, 12 triangles, a texture coordinate
// per corner. Vertex v is influenced by `influences` (1 to 4) joints taken
// in turn from `joints` starting at v, with equal weights.
SkinSpec boxSkin(Vec3 low, Vec3 high, const std::vector<std::uint32_t>& joints, int influences);

// A skin file whose main skin is `main`; with `withLevel` its first level of
// detail keeps the first half of the triangles.
SkinFileSpec skinFileOf(const SkinSpec& main, bool withLevel);

// A part with its skin file and texture (a raw ".rgba" image), written under
// `path`, part.skinPath and part.texturePath.
struct PartFile {
    std::string path;
    PartSpec part;
    SkinFileSpec skins;
    RgbaImage texture;
};

PartFile boxPart(const std::string& path, Vec3 low, Vec3 high, const std::vector<std::uint32_t>& joints, int influences,
                 std::array<std::uint8_t, 4> colour);

// The clips of a generated animation file: "idle" and "walk".
std::vector<ClipSpec> standardClips();

// A character with every file it names. Parts and plugs are listed in the
// character file by path; the part files of `parts` are written with it,
// plugs are written by whoever made them.
struct CharacterFiles {
    std::string path;
    CharacterSpec character;
    JointSpec skeleton;
    std::vector<ClipSpec> clips;
    std::vector<PartFile> parts;
};

// A character at `path` with its skeleton at `base` + ".m3joint" and its
// animation at `base` + ".m3anim", listing `parts` in order.
CharacterFiles characterOf(const std::string& path, const std::string& base, JointSpec skeleton,
                           std::vector<PartFile> parts, const std::string& name);

void putPart(DataFiles& files, const PartFile& part);
void putCharacter(DataFiles& files, const CharacterFiles& character);

// A small complete character, "Pole" at `path` (files under "chr/pole"):
// two joints one unit apart, a box across both and a cap on the second.
CharacterFiles poleCharacter(const std::string& path = "chr/pole.m3chr");

// A rig as the character reader leaves it, without reading one: `joints`
// joints in a chain, joint j bound j x `step` up.
m3::Character boundRig(int joints, float step);

}  // namespace qv::testing

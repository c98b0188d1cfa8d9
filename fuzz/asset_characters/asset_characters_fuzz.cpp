#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "render/formats/character_file.h"
#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/memory_loader.h"

namespace {

// The generated "Pole" character; the first byte picks the file the rest
// replaces: its character file, skeleton, animation, a part or that part's
// skin file.
constexpr const char* kReplaced[] = {"chr/pole.m3chr", "chr/pole.m3joint", "chr/pole.m3anim", "chr/pole_body.m3cpart",
                                     "chr/pole_body.m3cskins"};

const qv::testing::DataFiles& pole() {
    static const qv::testing::DataFiles files = [] {
        qv::testing::DataFiles built;
        qv::testing::putCharacter(built, qv::testing::poleCharacter());
        return built;
    }();
    return files;
}

}  // namespace

// A read character is whole: parts and sealed clips, one skinned vertex per
// index, joints within their bound and parents before children.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qv::testing::DataFiles files = pole();
    files[kReplaced[data[0] % 5]] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    m3::Character character;
    try {
        m3::readCharacter(character, qv::testing::memoryLoader(std::move(files)), "chr/pole.m3chr");
    } catch (const std::runtime_error&) {
        if (!character.parts.empty()) __builtin_trap();  // a failed read hands out nothing
        return 0;
    }
    if (character.parts.empty() || character.clips.empty() || !character.clips.sealed() ||
        character.joints.size() > m3::kMaxJoints || character.skinMatrices.size() != character.joints.size()) {
        __builtin_trap();
    }
    for (std::size_t j = 0; j < character.joints.size(); ++j) {
        if (character.joints[j].parent >= std::int32_t(j)) __builtin_trap();
    }
    for (const m3::Part& part : character.parts) {
        if (part.output.size() != part.indices.size()) __builtin_trap();
    }
    return 0;
}

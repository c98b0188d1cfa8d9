#include "render/records/character.h"

namespace m3 {

Character Character::copyWithParts(const std::vector<Part>* replacement) const {
    Character copy;
    copy.name = name;
    copy.root = root;
    copy.joints = joints;
    copy.clips = clips;
    copy.parts = replacement != nullptr ? *replacement : parts;
    copy.worldMatrices = worldMatrices;
    copy.skinMatrices = skinMatrices;
    copy.jointRanges = jointRanges;
    copy.boundsMin = boundsMin;
    copy.boundsMax = boundsMax;
    return copy;
}

}  // namespace m3

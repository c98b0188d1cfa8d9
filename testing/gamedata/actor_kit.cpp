#include "testing/gamedata/actor_kit.h"

#include <cmath>
#include <stdexcept>

namespace qv::testing {
namespace {

// The corners of a box, bit 0 x, bit 1 y, bit 2 z.
Vec3 corner(const Vec3& low, const Vec3& high, int bits) {
    return {bits & 1 ? high[0] : low[0], bits & 2 ? high[1] : low[1], bits & 4 ? high[2] : low[2]};
}

// Two triangles per face, outward winding.
constexpr std::uint16_t kBoxIndices[] = {
    0, 2, 1, 1, 2, 3,  // z low
    4, 5, 6, 5, 7, 6,  // z high
    0, 1, 4, 1, 5, 4,  // y low
    2, 6, 3, 3, 6, 7,  // y high
    0, 4, 2, 2, 4, 6,  // x low
    1, 3, 5, 3, 7, 5,  // x high
};

}  // namespace

JointSpec jointChain(int count, Vec3 step) {
    if (count < 1) throw std::invalid_argument("a chain needs a joint");
    JointSpec joint;
    joint.transform.name = "joint" + std::to_string(count - 1);
    if (count > 1) {
        JointSpec child = jointChain(count - 1, step);
        child.transform.translation = step;
        joint.children.push_back(std::move(child));
    }
    return joint;
}

JointSpec playerRig() {
    JointSpec root;
    root.transform.name = "root";
    JointSpec body = jointChain(15, {0, 0.1f, 0});
    body.transform.translation = {0, 0.1f, 0};
    JointSpec arm = jointChain(8, {0.1f, 0, 0});
    arm.transform.translation = {0.1f, 1.0f, 0};
    root.children.push_back(std::move(body));
    root.children.push_back(std::move(arm));
    return root;
}

SkinSpec boxSkin(Vec3 low, Vec3 high, const std::vector<std::uint32_t>& joints, int influences) {
    if (joints.empty() || influences < 1 || influences > 4) throw std::invalid_argument("box skin influences");
    SkinSpec skin;
    skin.name = "box";
    const Vec3 centre = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    for (int v = 0; v < 8; ++v) {
        SkinVertexSpec vertex;
        vertex.position = corner(low, high, v);
        const Vec3 out = {vertex.position[0] - centre[0], vertex.position[1] - centre[1],
                          vertex.position[2] - centre[2]};
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        vertex.normal = length > 0 ? Vec3{out[0] / length, out[1] / length, out[2] / length} : Vec3{0, 1, 0};
        for (int k = 0; k < influences; ++k) {
            vertex.joints.push_back(joints[std::size_t(v + k) % joints.size()]);
            vertex.weights.push_back(1.0f / float(influences));
        }
        skin.vertices.push_back(std::move(vertex));
    }
    skin.indices.assign(std::begin(kBoxIndices), std::end(kBoxIndices));
    skin.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (std::uint16_t index : skin.indices) skin.uvIndices.push_back(index % 4);
    return skin;
}

SkinFileSpec skinFileOf(const SkinSpec& main, bool withLevel) {
    SkinFileSpec file;
    file.name = "skins";
    file.main = main;
    if (withLevel) {
        SkinSpec level = main;
        const std::size_t half = main.indices.size() / 6 * 3;
        level.indices.resize(half);
        level.uvIndices.resize(half);
        file.levels[0] = level;
    }
    return file;
}

PartFile boxPart(const std::string& path, Vec3 low, Vec3 high, const std::vector<std::uint32_t>& joints, int influences,
                 std::array<std::uint8_t, 4> colour) {
    PartFile file;
    file.path = path;
    const std::string stem = path.substr(0, path.rfind('.'));
    file.part.name = stem;
    file.part.skinPath = stem + ".m3cskins";
    file.part.texturePath = stem + ".rgba";
    file.skins = skinFileOf(boxSkin(low, high, joints, influences), true);
    file.texture.width = 4;
    file.texture.height = 4;
    for (int i = 0; i < 16; ++i) {
        // One colour with a gradient in green, so no two parts share pixels by chance.
        file.texture.pixels += char(colour[0]);
        file.texture.pixels += char(std::uint8_t(colour[1] + i));
        file.texture.pixels += char(colour[2]);
        file.texture.pixels += char(colour[3]);
    }
    return file;
}

std::vector<ClipSpec> standardClips() {
    ClipSpec idle;
    idle.start = 0;
    idle.end = 30;
    idle.name = "idle";
    ClipSpec walk;
    walk.start = 31;
    walk.end = 61;
    walk.eventFrames = {40, 55};
    walk.name = "walk";
    return {idle, walk};
}

CharacterFiles characterOf(const std::string& path, const std::string& base, JointSpec skeleton,
                           std::vector<PartFile> parts, const std::string& name) {
    CharacterFiles files;
    files.path = path;
    files.character.root.name = name;
    files.character.skeletonPath = base + ".m3joint";
    files.character.animationPath = base + ".m3anim";
    for (const PartFile& part : parts) files.character.partPaths.push_back(part.path);
    files.character.name = name;
    files.skeleton = std::move(skeleton);
    files.clips = standardClips();
    files.parts = std::move(parts);
    return files;
}

void putPart(DataFiles& files, const PartFile& part) {
    files[part.path] = writePart(part.part);
    files[part.part.skinPath] = writeSkinFile(part.skins);
    files[part.part.texturePath] = writeRgbaFile(part.texture);
}

void putCharacter(DataFiles& files, const CharacterFiles& character) {
    files[character.path] = writeCharacter(character.character);
    files[character.character.skeletonPath] = writeSkeleton(character.skeleton);
    files[character.character.animationPath] = writeAnimation(character.clips);
    for (const PartFile& part : character.parts) putPart(files, part);
}

CharacterFiles poleCharacter(const std::string& path) {
    std::vector<PartFile> parts = {
        boxPart("chr/pole_body.m3cpart", {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}, {0, 1}, 2, {200, 10, 10, 255}),
        boxPart("chr/pole_cap.m3cpart", {-0.25f, 2, -0.25f}, {0.25f, 2.5f, 0.25f}, {1}, 1, {10, 10, 200, 255}),
    };
    return characterOf(path, "chr/pole", jointChain(2, {0, 1, 0}), std::move(parts), "Pole");
}

m3::Character boundRig(int joints, float step) {
    m3::Character character;
    character.joints.resize(std::size_t(joints));
    for (int j = 0; j < joints; ++j) {
        m3::Joint& joint = character.joints[std::size_t(j)];
        joint.parent = j - 1;
        joint.transform.scale = {1, 1, 1};
        if (j > 0) joint.transform.translation = {0, step, 0};
        joint.inverseBind = qv::render::kIdentity4;
        joint.inverseBind[13] = -step * float(j);
    }
    return character;
}

}  // namespace qv::testing

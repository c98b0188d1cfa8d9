#include "testing/gamedata/characters.h"

#include "core/crypto/fnv1a.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {

std::string writePlug(const PlugSpec& plug) {
    ByteWriter out;
    out.string(plug.name).u32(plug.unchecked).i32(plug.joint).floats(plug.offset).floats(plug.rotation);
    out.floats({plug.scaleX, plug.scaleY, plug.scaleZ}).append(plug.skipped92);
    out.string(plug.meshPath).string(plug.texturePath);
    if (plug.metadataCount) {
        out.count(*plug.metadataCount);
        if (*plug.metadataCount > 0) out.append(plug.metadataBytes);
    }
    if (plug.hullFlag) out.u32(*plug.hullFlag).append(plug.hullMesh);
    return out.append(plug.tail).take();
}

namespace {

void writeJoint(ByteWriter& out, const JointSpec& joint) {
    out.transform(joint.transform).keyTrack(joint.extraRotation);
    out.count(joint.childCount.value_or(std::int32_t(joint.children.size())));
    for (const JointSpec& child : joint.children) writeJoint(out, child);
}

void writeSkinInto(ByteWriter& out, const SkinSpec& skin) {
    out.string(skin.name);
    out.count(skin.triangleCount.value_or(std::int32_t(skin.indices.size() / 3)));
    out.count(skin.vertexCount.value_or(std::int32_t(skin.vertices.size())));
    out.count(skin.uvCount.value_or(std::int32_t(skin.uvs.size())));
    for (const SkinVertexSpec& vertex : skin.vertices) out.floats(vertex.position).floats(vertex.normal);
    for (std::uint16_t index : skin.indices) out.u16(index);
    for (const auto& uv : skin.uvs) out.floats(uv);
    if (!skin.uvs.empty()) {
        for (std::uint16_t index : skin.uvIndices) out.u16(index);
    }
    for (const SkinVertexSpec& vertex : skin.vertices) {
        out.floats(vertex.skinnedPosition.value_or(vertex.position));
        out.u32(vertex.influenceCount.value_or(std::uint32_t(vertex.joints.size())));
        out.append(vertex.skipped8);
        for (std::uint32_t joint : vertex.joints) out.u32(joint);
        if (vertex.joints.size() >= 2) out.floats(vertex.weights);
    }
}

}  // namespace

std::string writeSkeleton(const JointSpec& root, const std::string& tail) {
    ByteWriter out;
    writeJoint(out, root);
    return out.append(tail).take();
}

std::string writeAnimation(const std::vector<ClipSpec>& clips, std::optional<std::int32_t> count,
                           const std::string& tail) {
    ByteWriter out;
    out.count(count.value_or(std::int32_t(clips.size())));
    for (const ClipSpec& clip : clips) {
        out.u32(clip.unchecked).floats({clip.start, clip.end, clip.framesPerSecond}).floats(clip.dropped);
        out.floats(clip.eventFrames).f32(clip.droppedAfterEvents).u32(clip.uncheckedAfterEvents);
        out.floats(clip.droppedLast).string(clip.name);
    }
    return out.append(tail).take();
}

std::string writeSkin(const SkinSpec& skin) {
    ByteWriter out;
    writeSkinInto(out, skin);
    return out.take();
}

std::string writeSkinFile(const SkinFileSpec& file) {
    ByteWriter out;
    out.string(file.name);
    writeSkinInto(out, file.main);
    for (const SkinSpec& level : file.levels) writeSkinInto(out, level);
    writeSkinInto(out, file.last);
    return out.append(file.tail).take();
}

std::string writePart(const PartSpec& part) {
    ByteWriter out;
    out.string(part.name).u32(part.unchecked).floats(part.dropped).append(part.skipped12).u32(part.flags);
    out.append(part.skipped8).string(part.texturePath).string(part.skinPath);
    return out.append(part.tail).take();
}

std::string writeCharacter(const CharacterSpec& character) {
    ByteWriter out;
    out.transform(character.root).string(character.skippedA).string(character.skippedB);
    out.string(character.skeletonPath);
    out.count(character.partCount.value_or(std::int32_t(character.partPaths.size())));
    for (const std::string& path : character.partPaths) out.string(path);
    out.count(character.plugCount.value_or(std::int32_t(character.plugPaths.size())));
    for (const std::string& path : character.plugPaths) out.string(path);
    out.string(character.animationPath);
    for (std::int32_t value : character.jointRanges) out.i32(value);
    return out.string(character.name).append(character.tail).take();
}

std::vector<PlaceholderPlug> placeholderPlugs() {
    struct Shape {
        const char* path;
        const char* name;
        std::size_t size;
    };
    const Shape shapes[] = {
        {"item/untitled.m3cplug", "untitled", 256},
        {"item/dummy.m3cplug", "dummy", 992},
        {"item/dummy2.m3cplug", "dummy2", 992},
    };
    std::vector<PlaceholderPlug> plugs;
    for (const Shape& shape : shapes) {
        const std::string path = shape.path;
        SeededRandom random(
            core::fnv1a32(reinterpret_cast<const std::uint8_t*>(path.data()), path.size()));
        PlugSpec plug;
        plug.name = shape.name;
        plug.unchecked = random.next();
        plug.skipped92 = random.bytes(92);
        plug.metadataCount = 0;
        plug.hullFlag = 0;
        const std::size_t head = writePlug(plug).size();
        plug.tail = random.bytes(shape.size - head);
        plugs.push_back({path, writePlug(plug)});
    }
    return plugs;
}

std::string writeCamera(const CameraSpec& camera) {
    ByteWriter out;
    out.string(camera.name).floats(camera.eye).floats(camera.orientation).floats(camera.up);
    out.keyTrack(camera.eyeKeys).keyTrack(camera.targetKeys).keyTrack(camera.upKeys);
    out.floats(camera.target).floats(camera.secondBasis);
    out.floats({camera.fieldOfView, camera.aspect, camera.nearPlane, camera.farPlane});
    out.i32(camera.viewportX).i32(camera.viewportY).u32(camera.viewportWidth).u32(camera.viewportHeight);
    out.floats({camera.minDepth, camera.maxDepth}).floats(camera.matrices).floats(camera.extraValues);
    return out.u32(camera.fog).u32(camera.fogValue).append(camera.tail).take();
}

}  // namespace qv::testing

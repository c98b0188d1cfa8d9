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

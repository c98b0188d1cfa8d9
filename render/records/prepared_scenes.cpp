#include "render/records/prepared_scenes.h"

#include "render/records/gl_utils.h"

namespace qv::render {

GraphicsProbeScene::~GraphicsProbeScene() {
    bloom.release();
    effectRenderer.release();
    deleteBuffer(buffer);
    programs[0].release();
    programs[1].release();
    mesh.releaseGpu();
    scene.release();
    deleteTextures(textures);
    deleteTexture(texture);
}

}  // namespace qv::render

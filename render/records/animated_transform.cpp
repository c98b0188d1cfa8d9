#include "render/records/character.h"
#include "render/records/matrix.h"

namespace m3 {

Matrix4 AnimatedTransform::sample(float time, const KeyTrack* extra) const {
    float move[4], size[4];
    std::array<float, 4> turn;
    translationKeys.sample(move, time, {translation[0], translation[1], translation[2], 0.0f});
    scaleKeys.sample(size, time, {scale[0], scale[1], scale[2], 0.0f});
    rotationKeys.sample(turn.data(), time, {rotation[0], rotation[1], rotation[2], rotation[3]});
    Matrix4 m = qv::render::normalizeQuaternion(turn);
    if (extra != nullptr && (extra->sharedKeys ? !extra->sharedKeys->empty() : !extra->keys.empty())) {
        std::array<float, 4> e;
        extra->sample(e.data(), time, {0.0f, 0.0f, 0.0f, 1.0f});
        const Matrix4 rotated = m;
        qv::render::multiplyMatrix4(m.data(), rotated.data(), qv::render::normalizeQuaternion(e).data());
    }
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) m[std::size_t(4 * c + r)] *= extra != nullptr ? size[r] : size[c];
    }
    m[12] = move[0];
    m[13] = move[1];
    m[14] = move[2];
    return m;
}

}  // namespace m3

#include "render/formats/map_fx_animation.h"

#include <algorithm>
#include <cmath>

namespace m3 {
namespace {

constexpr float kTinyLength = 1e-8f;
constexpr float kMinParticleLife = 0.01f;
constexpr Colour4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};


// p x M for a row vector, with or without the translation row.
V3 transformPoint(const V3& p, const Matrix4& m) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
V3 transformDirection(const V3& p, const Matrix4& m) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8], p.x * m[1] + p.y * m[5] + p.z * m[9],
            p.x * m[2] + p.y * m[6] + p.z * m[10]};
}

float lerp(float low, float high, float t) { return low + (high - low) * t; }

void sleep(EffectPlacement& placement) {
    for (Particle& particle : placement.particles) particle.age = particle.life;
    placement.timer = 0.0f;
}

void drawBoard(BillboardBuilder& builder, const MapFx& fx, const EffectPlacement& placement, const V3& anchor,
               const V3& camera) {
    const V3 toCamera = camera - anchor;
    const float distance = length(toCamera);
    const V3 centre = distance > kTinyLength ? anchor + toCamera * (fx.cameraOffset / distance)
                                             : anchor + V3{0.0f, fx.cameraOffset, 0.0f};
    const float s = placement.scale;
    for (std::int32_t quad = 0; quad < fx.quadCount; ++quad) {
        builder.addQuad(centre, s * fx.boardWidth, s * fx.boardHeight, 0.0f, kWhite, fx.frames.front(), fx.srcBlend,
                        fx.dstBlend, fx.faceCamera);
    }
}

void moveParticles(const MapFx& fx, EffectPlacement& placement, float seconds) {
    for (Particle& particle : placement.particles) {
        if (!(particle.age < particle.life)) continue;
        particle.age += seconds;
        particle.position = particle.position + particle.velocity * seconds;
        particle.velocity.y -= fx.gravity * seconds;
    }
}

// How many particles this frame releases; more than the slots never matter,
// since a release count is not carried over.
std::size_t releaseCount(const MapFx& fx, EffectPlacement& placement, float seconds) {
    placement.timer += seconds;
    const float intervals = std::floor(placement.timer / fx.interval);
    placement.timer = std::fmod(placement.timer, fx.interval);
    const double wanted = double(intervals) * double(fx.spawnCount);
    if (!(wanted > 0.0)) return 0;
    return wanted >= double(placement.particles.size()) ? placement.particles.size() : std::size_t(wanted);
}

void release(const MapFx& fx, EffectPlacement& placement, Particle& particle) {
    const float r1 = nextRandom(placement.random);
    const float r2 = nextRandom(placement.random);
    const float r3 = nextRandom(placement.random);
    const float r4 = nextRandom(placement.random);
    const float r5 = nextRandom(placement.random);
    const float s = placement.scale;
    particle.age = 0.0f;
    particle.life = std::max(lerp(fx.lifeMin, fx.lifeMax, r1), kMinParticleLife);
    particle.size = lerp(fx.sizeMin, fx.sizeMax, r2);
    const V3 b = {lerp(fx.boxMin.x, fx.boxMax.x, r3), lerp(fx.boxMin.y, fx.boxMax.y, r4),
                  lerp(fx.boxMin.z, fx.boxMax.z, r5)};
    particle.position = transformPoint(b * s + fx.origin, placement.matrix);
    const V3 toTarget = fx.target - b;
    const float distance = length(toTarget);
    const V3 direction = distance > kTinyLength ? toTarget * (1.0f / distance) : V3{0.0f, 1.0f, 0.0f};
    particle.velocity = transformDirection(direction * (fx.speed * s), placement.matrix);
}

Colour4 colourAt(const MapFx& fx, const Particle& particle) {
    if (fx.colors.empty()) return kWhite;
    const std::size_t last = fx.colors.size() - 1;
    const float u = particle.age / particle.life * float(last);
    const std::size_t i = std::min(std::size_t(std::max(u, 0.0f)), last);
    const Colour4& from = fx.colors[i];
    const Colour4& to = fx.colors[std::min(i + 1, last)];
    const float f = u - float(i);
    return {from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f, from[2] + (to[2] - from[2]) * f,
            from[3] + (to[3] - from[3]) * f};
}

std::int32_t frameAt(const MapFx& fx, const Particle& particle) {
    const double frames = double(fx.frames.size());
    double frame = std::fmod(std::trunc(double(particle.age) * double(fx.frameRate)), frames);
    if (!std::isfinite(frame)) return fx.frames.front();  // an age past any frame count
    if (frame < 0.0) frame += frames;
    return fx.frames[std::size_t(frame)];
}

void animateEmitter(BillboardBuilder& builder, const MapFx& fx, EffectPlacement& placement, float seconds) {
    moveParticles(fx, placement, seconds);
    std::size_t releases = releaseCount(fx, placement, seconds);
    for (Particle& particle : placement.particles) {
        if (releases == 0) break;
        if (particle.age < particle.life) continue;
        release(fx, placement, particle);
        --releases;
    }
    const float s = placement.scale;
    for (const Particle& particle : placement.particles) {
        if (!(particle.age < particle.life)) continue;
        builder.addQuad(particle.position, particle.size * s, particle.size * s, particle.age * fx.spin,
                        colourAt(fx, particle), frameAt(fx, particle), fx.srcBlend, fx.dstBlend, false);
    }
}

}  // namespace

float nextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) * (1.0f / 16777216.0f);
}

// A frame holds a handful of texture and blend pairs, so a scan finds the
// batch as fast as a map would, without allocating.
BlendBatch& BillboardBuilder::batchOf(std::int32_t texture, std::int32_t srcBlend, std::int32_t dstBlend) {
    std::vector<BlendBatch>& batches = environment_.billboardBatches;
    const auto matches = [&](const BlendBatch& batch) {
        return batch.texture == texture && batch.srcBlend == srcBlend && batch.dstBlend == dstBlend;
    };
    if (last_ < batches.size() && matches(batches[last_])) return batches[last_];
    for (last_ = 0; last_ < batches.size(); ++last_) {
        if (matches(batches[last_])) return batches[last_];
    }
    BlendBatch& batch = batches.emplace_back();
    batch.texture = texture;
    batch.srcBlend = srcBlend;
    batch.dstBlend = dstBlend;
    std::vector<std::vector<WaterVertex>>& spare = environment_.spareBillboardVertices;
    if (!spare.empty()) {
        batch.vertices = std::move(spare.back());
        spare.pop_back();
    }
    return batch;
}

void BillboardBuilder::addQuad(const V3& centre, float width, float height, float angle, const Colour4& colour,
                               std::int32_t texture, std::int32_t srcBlend, std::int32_t dstBlend, bool faceCamera) {
    V3 right = right_;
    V3 up = up_;
    if (faceCamera) {
        const V3 across = {centre.z - camera_.z, 0.0f, camera_.x - centre.x};
        const float acrossLength = length(across);
        right = acrossLength > kTinyLength ? across * (1.0f / acrossLength) : V3{0.0f, 1.0f, 0.0f};
        up = {0.0f, 1.0f, 0.0f};
    }
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    const V3 r = (right * cs + up * sn) * (width * 0.5f);
    const V3 u = (up * cs - right * sn) * (height * 0.5f);

    std::vector<WaterVertex>& vertices = batchOf(texture, srcBlend, dstBlend).vertices;
    const auto corner = [&](const V3& p, float tu, float tv) {
        vertices.push_back({p.x, p.y, p.z, tu, tv, colour[0], colour[1], colour[2], colour[3], -1.0f});
    };
    const V3 topLeft = centre - r + u;
    const V3 bottomRight = centre + r - u;
    corner(topLeft, 0, 0);
    corner(centre + r + u, 1, 0);
    corner(bottomRight, 1, 1);
    corner(topLeft, 0, 0);
    corner(bottomRight, 1, 1);
    corner(centre - r - u, 0, 1);
}

void ZoneEnvironment::updateEffects(float seconds, float /*unused*/, const V3& cameraPosition, const V3& cameraRight,
                                    const V3& cameraUp, const V3& reference, float sleepDistance) {
    // Stacked last batch first, so that a batch first used at the same rank
    // as in the previous frame takes that batch's storage back.
    for (auto batch = billboardBatches.rbegin(); batch != billboardBatches.rend(); ++batch) {
        batch->vertices.clear();
        spareBillboardVertices.push_back(std::move(batch->vertices));
    }
    billboardBatches.clear();
    // A frame time that is not finite would stall every release timer for
    // good; such a frame only draws.
    if (!std::isfinite(seconds)) seconds = 0.0f;
    BillboardBuilder builder(*this, cameraRight, cameraUp, cameraPosition);
    for (EffectPlacement& placement : placements) {
        const MapFx& fx = effects[std::size_t(placement.effect)];
        const V3 anchor = transformPoint(fx.origin, placement.matrix);
        const float dx = anchor.x - reference.x;
        const float dz = anchor.z - reference.z;
        if (std::sqrt(dx * dx + dz * dz) > sleepDistance) {
            sleep(placement);
            continue;
        }
        if (fx.type == MapFx::kBoard) {
            drawBoard(builder, fx, placement, anchor, cameraPosition);
        } else {
            animateEmitter(builder, fx, placement, seconds);
        }
    }
}

}  // namespace m3

#include "render/records/previews.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cstring>
#include <system_error>

#include "render/records/actor_texture_pool.h"
#include "render/records/gl_utils.h"

namespace qv::render {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void deleteFramebufferSet(GlName& framebuffer, GlName& colour, GlName& depth) {
    deleteFramebuffer(framebuffer);
    deleteTexture(colour);
    deleteRenderbuffer(depth);
}

// A look under construction: its registry references go back when it is
// dropped without being stored.
struct CandidateLook {
    std::vector<std::uint32_t> textures;
    Cosmetics::Instance cosmetics;

    CandidateLook() = default;
    CandidateLook(const CandidateLook&) = delete;
    CandidateLook& operator=(const CandidateLook&) = delete;
    ~CandidateLook() {
        for (std::uint32_t texture : textures) ActorTexturePool::release(texture);
        for (Cosmetics::Item& item : cosmetics.items) {
            for (std::uint32_t texture : item.textures) ActorTexturePool::release(texture);
        }
    }
};

}  // namespace

bool LookKey::equals(const LookKey& other) const {
    return owner == other.owner && race == other.race && id == other.id && face == other.face && hair == other.hair &&
           std::memcmp(appearance.data(), other.appearance.data(), sizeof(appearance)) == 0 &&
           std::memcmp(tail, other.tail, sizeof tail) == 0;
}

bool InspectionPreviewGpu::rebuild(const InspectionRequest& request, const ::m3::Character& input,
                                   const std::vector<std::uint32_t>& textureNames, const Cosmetics::Instance& inputCosmetics) {
    const LookKey candidateKey = request.key;
    if (!request.present || job.pending()) return false;
    if (hasLook != 0 && key.equals(candidateKey)) return false;
    if (input.parts.empty() || input.clips.empty() || textureNames.size() != input.parts.size()) return false;

    CandidateLook candidate;
    if (!ActorTexturePool::acquire(textureNames, candidate.textures)) return false;
    auto built = std::make_unique<::m3::Character>(input.copyWithParts(nullptr));
    for (const Cosmetics::Item& source : inputCosmetics.items) {
        Cosmetics::Item item;
        item.kind = source.kind;
        item.id = source.id;
        item.value = source.value;
        std::memcpy(item.flags, source.flags, sizeof item.flags);
        item.transform = source.transform;
        item.name = source.name;
        item.model = source.model.copyWithParts(source.usesSharedSkin() ? &source.sharedSkin->parts : nullptr);
        if (item.model.parts.empty() || item.model.clips.empty() || item.model.parts.size() != source.textures.size()) {
            return false;
        }
        candidate.cosmetics.items.push_back(std::move(item));
        if (!ActorTexturePool::acquire(source.textures.names(), candidate.cosmetics.items.back().textures.names())) {
            return false;
        }
    }

    builtAt = steadySeconds();
    releaseLook();
    key = candidateKey;
    hasLook = 1;
    registry = 1;
    keyName = std::to_string(candidateKey.id);
    character = std::move(built);
    cosmetics = std::move(candidate.cosmetics);
    candidate.cosmetics = Cosmetics::Instance{};
    textures.names() = std::move(candidate.textures);
    candidate.textures.clear();
    ++builds;
    return true;
}

void InspectionPreviewGpu::stopJob() {
    job.cancel();
    std::lock_guard<std::mutex> guard(lock);
    pending = InspectionRequest{};
}

void InspectionPreviewGpu::releaseLook() {
    if (registry != 0) {
        for (std::uint32_t texture : textures) ActorTexturePool::release(texture);
        textures.clear();
    } else {
        deleteTextures(textures);
    }
    cosmetics.releaseTextures();
    character.reset();
    hasLook = 0;
    registry = 0;
    keyName.clear();
    key = LookKey{};
}

void InspectionPreviewGpu::cancel() {
    stopJob();
    requested = 0;
    if (hasLook != 0 || character != nullptr || !textures.empty() || !cosmetics.items.empty()) releaseLook();
}

void MonsterPreviewGpu::stopJob() {
    job.cancel();
    std::lock_guard<std::mutex> guard(lock);
    requestId = 0;
    requestKey.clear();
    requestPending = 0;
}

MonsterPreviewGpu::~MonsterPreviewGpu() {
    // The engine never waits for a preview task: the task holds its job.
    stopJob();
    job.abandon();
}

void MonsterPreviewGpu::releaseIfLoaded() {
    stopJob();
    if (holdsAnything()) release();
}

bool MonsterPreviewGpu::holdsAnything() const {
    return character != nullptr || framebuffer != 0 || !textures.empty();
}

void MonsterPreviewGpu::release() {
    deleteTextures(textures);
    counters[0] = counters[1] = 0;
    deleteFramebufferSet(framebuffer, colour, depth);
    character.reset();
    name.clear();
    ++generation;
}

void CustomizationPreviewGpu::stopJob() {
    job.cancel();
    std::lock_guard<std::mutex> guard(lock);
    results.fill(ResultSlot{});
}

void CustomizationPreviewGpu::releaseRequests() {
    for (Request& request : requests) {
        deleteTextures(request.textures);
        request.counters[0] = request.counters[1] = 0;
        deleteFramebufferSet(request.framebuffer, request.colour, request.depth);
        request.character.reset();
        request.key.clear();
        ++request.revision;
    }
}

void PixelTransferRing::release() {
    for (Slot& slot : slots) {
        if (slot.fence != nullptr) glDeleteSync(static_cast<GLsync>(slot.fence));
        if (slot.buffer != 0) glDeleteBuffers(1, slot.buffer.out());
        slot = Slot{};
    }
    pending[0] = pending[1] = 0;
}

void PortraitGpu::release() {
    transfer.release();
    entries.clear();
    ++changes[0];
    ++changes[1];
    cachedKey[0] = 0;
    cachedKey[1] = -1;
    cachedKey[2] = -2;
    cachedKey[3] = 0;
    deleteTexture(texture);
    textureKey = -2;
    cape = PreparedCape::Result{};
    deleteFramebufferSet(framebuffer, colour, depth);
    size[0] = size[1] = 0;
    character = ::m3::Character{};
    drawnAt = 0.0;
    drawn = 0;
    frames = 0;
}

LoginCastLoader::~LoginCastLoader() {
    if (!worker.joinable()) return;
    // A loader destroyed by its own thread cannot join itself; it lets the
    // thread finish on its own instead of ending the process.
    try {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    } catch (const std::system_error&) {
        // Nothing may leave a destructor; the thread is then left to end alone.
    }
}

}  // namespace qv::render

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "render/records/part_appearance_cache.h"
#include "render/records/renderers.h"

namespace qv::render {
namespace {

constexpr std::uint64_t kBonesBufferBytes = 16384;

template <typename T>
std::uint64_t capacityBytes(const std::vector<T>& list) {
    return std::uint64_t(list.capacity()) * sizeof(T);
}

std::uint64_t pixelCapacity(const TextureImage& image) {
    return image.sharedPixels ? std::uint64_t(image.sharedPixels->capacity()) : capacityBytes(image.pixels);
}

// The entry with the smallest use stamp; the first of equals.
template <typename Range, typename Stamp>
auto leastRecentlyUsed(Range& range, Stamp stamp) {
    return std::min_element(range.begin(), range.end(),
                            [&](const auto& a, const auto& b) { return stamp(a) < stamp(b); });
}

}  // namespace

bool PartAppearanceCache::enabled() {
    static const bool on = std::getenv("MOBILEQV_NO_PART_APPEARANCE_CACHE") == nullptr;
    return on;
}

PartAppearanceCache::Entry PartAppearanceCache::find(const std::string& key) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        ++misses_;
        return {};
    }
    ++hits_;
    found->second.useStamp = ++sequence_;
    return found->second;
}

void PartAppearanceCache::store(const std::string& key, Entry entry) {
    if (entry.bytes > kMaxBytes) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (entries_.contains(key)) return;
    while (!entries_.empty() && (entries_.size() >= kMaxEntries || bytes_ + entry.bytes > kMaxBytes)) {
        const auto oldest = leastRecentlyUsed(entries_, [](const auto& item) { return item.second.useStamp; });
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
    entry.useStamp = ++sequence_;
    bytes_ += entry.bytes;
    entries_.emplace(key, std::move(entry));
}

std::uint64_t PartAppearanceCache::hits() {
    std::lock_guard<std::mutex> guard(lock_);
    return hits_;
}

std::uint64_t PartAppearanceCache::misses() {
    std::lock_guard<std::mutex> guard(lock_);
    return misses_;
}

std::uint64_t PlayerRenderer::Instance::estimatedBytes(bool gpu) const {
    std::uint64_t bytes = sizeof(Instance) + body.estimatedBytes(gpu);
    bytes += capacityBytes(cape.triangles) + capacityBytes(cape.restTriangles) + capacityBytes(cape.swayA) +
             capacityBytes(cape.swayB);
    if (gpu) bytes += kBonesBufferBytes;
    bytes += (gpu ? 3 : 1) * pixelCapacity(cape.texture);
    for (const Cosmetics::Item& item : cosmetics.items) bytes += sizeof(item) + item.model.estimatedBytes(gpu);
    return bytes + bytes / 8;
}

std::shared_ptr<const PlayerRenderer::PreparedLook> PlayerRenderer::LookCache::findPrepared(const PlayerLook& look,
                                                                                    const std::string& key) {
    std::lock_guard<std::mutex> guard(lock_);
    for (Slot& slot : looks_) {
        if (slot.look->key == key && PlayerLook::modelCompatible(slot.look->look, look)) {
            slot.useStamp = ++sequence_;
            return slot.look;
        }
    }
    return nullptr;
}

void PlayerRenderer::LookCache::storePrepared(const Instance& instance, const std::string& key) {
    if (!instance.cpuOnly()) throw std::runtime_error("Prepared look must be CPU only");
    for (const Cosmetics::Item& item : instance.cosmetics.items) {
        if (!item.textures.empty() || item.sharedSkin != nullptr) {
            throw std::runtime_error("Prepared cosmetic must be CPU only");
        }
    }
    const std::uint64_t bytes = instance.estimatedBytes(false);
    if (bytes > kMaxBytes) return;
    auto prepared = std::make_shared<PreparedLook>();
    prepared->look = instance.look;
    prepared->key = key;
    prepared->body = instance.body;
    prepared->cape = instance.cape;
    prepared->cosmetics = instance.cosmetics;
    prepared->radius = instance.radius;
    prepared->bytes = bytes;

    std::lock_guard<std::mutex> guard(lock_);
    while (!looks_.empty() && (looks_.size() >= kMaxLooks || bytes_ + bytes > kMaxBytes)) {
        const auto oldest = leastRecentlyUsed(looks_, [](const Slot& slot) { return slot.useStamp; });
        bytes_ -= oldest->look->bytes;
        looks_.erase(oldest);
    }
    bytes_ += bytes;
    looks_.push_back({std::move(prepared), ++sequence_});
}

std::size_t PlayerRenderer::LookCache::lookCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return looks_.size();
}

}  // namespace qv::render

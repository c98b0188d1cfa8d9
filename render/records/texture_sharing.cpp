#include <algorithm>
#include <map>
#include <mutex>

#include "core/crypto/fnv1a.h"
#include "render/records/texture_image.h"

namespace qv::render {
namespace {

constexpr std::size_t kMaxSharedPixelHashes = 2048;

// Pixel buffers that images share, by the FNV-1a of their bytes. Weak
// references: the table never keeps pixels alive. Equal hashes are compared
// byte for byte, so a collision never shares unequal pixels.
class SharedPixelTable {
public:
    SharedBytes share(std::vector<std::uint8_t>&& pixels) {
        const std::uint64_t hash = core::fnv1a64(pixels.data(), pixels.size());
        std::lock_guard<std::mutex> guard(lock_);
        if (buffers_.size() > kMaxSharedPixelHashes) prune();
        auto [first, last] = buffers_.equal_range(hash);
        for (auto it = first; it != last;) {
            SharedBytes held = it->second.lock();
            if (held == nullptr) {
                it = buffers_.erase(it);
                continue;
            }
            if (*held == pixels) return held;
            ++it;
        }
        auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
        buffers_.emplace(hash, shared);
        return shared;
    }

private:
    void prune() {
        std::erase_if(buffers_, [](const auto& entry) { return entry.second.expired(); });
    }

    std::mutex lock_;
    std::multimap<std::uint64_t, std::weak_ptr<const std::vector<std::uint8_t>>> buffers_;
};

SharedPixelTable& sharedPixelTable() {
    static SharedPixelTable table;
    return table;
}

}  // namespace

std::vector<std::uint8_t>& TextureImage::ownPixels() {
    if (sharedPixels) {
        pixels.assign(sharedPixels->begin(), sharedPixels->end());
        sharedPixels.reset();
    }
    return pixels;
}

void TextureImage::sharePixels() {
    if (sharedPixels || pixels.empty()) return;
    sharedPixels = sharedPixelTable().share(std::move(pixels));
    pixels = std::vector<std::uint8_t>();
}

void TextureImage::tint(std::int32_t r, std::int32_t g, std::int32_t b) {
    if (r == 0 && g == 0 && b == 0) return;
    const auto channel = [](std::uint8_t value, std::int32_t factor) {
        const std::int64_t scaled = (std::int64_t(value) * factor * 2 + 127) / 255;
        return std::uint8_t(std::clamp<std::int64_t>(scaled, 0, 255));
    };
    std::vector<std::uint8_t>& own = ownPixels();
    for (std::size_t i = 0; i + 3 < own.size(); i += 4) {
        own[i] = channel(own[i], r);
        own[i + 1] = channel(own[i + 1], g);
        own[i + 2] = channel(own[i + 2], b);
    }
}

}  // namespace qv::render

#include "core/json/key_index.h"

#include <cstring>

namespace qv::core::json {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

std::uint32_t KeyIndex::hash(std::string_view key) {
    const char* p = key.data();
    std::size_t n = key.size();
    std::uint64_t h = n * kMultiplier;
    while (n >= 8) {
        h = (h ^ load64(p)) * kMultiplier;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        h = (h ^ tail) * kMultiplier;
        h ^= h >> 29;
    }
    h *= kMultiplier;
    return static_cast<std::uint32_t>(h >> 32);
}

std::uint32_t KeyIndex::find(std::string_view key, const Value::Member* members) const {
    const std::uint32_t h = hash(key);
    for (std::uint32_t i = h & mask_;; i = (i + 1) & mask_) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) return kAbsent;
        if (static_cast<std::uint32_t>(slot >> 32) == h) {
            const std::uint32_t position = static_cast<std::uint32_t>(slot) - 1;
            if (members[position].first == key) return position;
        }
    }
}

std::uint32_t KeyIndex::insert(std::string_view key, std::uint32_t position, const Value::Member* members) {
    const std::uint32_t h = hash(key);
    std::uint32_t i = h & mask_;
    for (;; i = (i + 1) & mask_) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) break;
        if (static_cast<std::uint32_t>(slot >> 32) == h) {
            const std::uint32_t existing = static_cast<std::uint32_t>(slot) - 1;
            if (members[existing].first == key) return existing;
        }
    }
    slots_[i] = (static_cast<std::uint64_t>(h) << 32) | (static_cast<std::uint64_t>(position) + 1);
    // Keep the table at most three quarters full so probes stay short.
    if (++count_ * 4 > (mask_ + 1) * 3) grow();
    return kAbsent;
}

void KeyIndex::grow() {
    const std::uint32_t oldCapacity = mask_ + 1;
    const std::uint32_t capacity = oldCapacity * 2;
    auto table = std::make_unique<std::uint64_t[]>(capacity);
    const std::uint32_t mask = capacity - 1;
    for (std::uint32_t j = 0; j < oldCapacity; ++j) {
        const std::uint64_t slot = slots_[j];
        if (slot == 0) continue;
        std::uint32_t i = static_cast<std::uint32_t>(slot >> 32) & mask;
        while (table[i] != 0) i = (i + 1) & mask;
        table[i] = slot;
    }
    heap_ = std::move(table);
    slots_ = heap_.get();
    mask_ = mask;
}

}  // namespace qv::core::json

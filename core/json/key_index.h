#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/json/value.h"

namespace qv::core::json {

// Hash map from an object's key text to the member's position. It stores
// positions only and compares keys against the members they point at, so one
// index serves every copy of the object. Small objects fit in the inline
// slots and cost no allocation beyond the index itself.
class KeyIndex {
public:
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    KeyIndex() = default;
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    static std::uint32_t hash(std::string_view key);

    // Position of the key among `members`, or kAbsent.
    std::uint32_t find(std::string_view key, const Value::Member* members) const;

    // Returns the position already recorded for the key, or records the key at
    // `position` and returns kAbsent. `members` holds the keys recorded so far.
    std::uint32_t insert(std::string_view key, std::uint32_t position, const Value::Member* members);

    std::uint32_t size() const { return count_; }

private:
    static constexpr std::uint32_t kInlineSlots = 32;

    // A slot is empty (0) or (hash << 32) | (position + 1); the low bits of
    // the hash pick the first slot to probe.
    void grow();

    std::array<std::uint64_t, kInlineSlots> inline_{};
    std::uint64_t* slots_ = inline_.data();
    std::uint32_t mask_ = kInlineSlots - 1;
    std::uint32_t count_ = 0;
    std::unique_ptr<std::uint64_t[]> heap_;
};

}  // namespace qv::core::json

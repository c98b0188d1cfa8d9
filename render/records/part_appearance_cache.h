#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "render/records/character.h"

namespace qv::render {

// Characters and parts read for players, by key, shared by every decode of
// one renderer: an entry is immutable once stored and handed out by shared
// pointer, so an entry evicted meanwhile stays valid for its reader. Bounded
// by 128 entries and 32 MiB; the least recently used entry goes first.
// Any thread; the cache's own mutex guards each call and is never held while
// a file is read. The loads that fill it live with the character assembly.
class PartAppearanceCache {
public:
    static constexpr std::size_t kMaxEntries = 128;
    static constexpr std::uint64_t kMaxBytes = 33554432;  // 32 MiB

    struct Entry {
        std::shared_ptr<const ::m3::Part> part;
        std::shared_ptr<const ::m3::Character> character;
        std::uint64_t bytes = 0;
        std::uint64_t useStamp = 0;
    };

    // False when the environment variable MOBILEQV_NO_PART_APPEARANCE_CACHE
    // is set (to anything): no lookups, no stores. Read once per process.
    static bool enabled();

    // The entry under the key (marked as used), or an empty one.
    Entry find(const std::string& key);
    // Keeps the entry unless it is above 32 MiB or the key is taken (the
    // first entry stays).
    void store(const std::string& key, Entry entry);

    std::uint64_t hits();
    std::uint64_t misses();

private:
    std::mutex lock_;  // guards every member below
    std::map<std::string, Entry> entries_;
    std::uint64_t bytes_ = 0;
    std::uint64_t sequence_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace qv::render

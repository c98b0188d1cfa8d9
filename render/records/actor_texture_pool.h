#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::render {

// The shared texture registry: counts references to textures that several
// actors share, per EGL context. One process-wide lock guards it; an entry is
// keyed by (the calling thread's current EGL context, texture name), so a
// thread sees only the entries of its own context and with no current context
// finds nothing. Call it only on a thread whose context owns the textures: the
// last release deletes the texture (under the lock).
class ActorTexturePool {
public:
    // Registers an uploaded texture with one reference, or adds a reference to
    // an entry already there. The data stays alive as long as the entry.
    static void add(std::uint32_t texture, std::shared_ptr<const void> data = nullptr);
    // Adds one reference to each name in order, appending it to out; stops at
    // the first name without an entry and returns false (names handled before
    // stay counted and appended; the caller releases them with its record).
    static bool acquire(const std::vector<std::uint32_t>& textures, std::vector<std::uint32_t>& out);
    // Drops one reference; the last one deletes the texture and the entry.
    // 0 and unknown names are ignored.
    static void release(std::uint32_t texture);
    // Entries of the current context (the leak count at surface stop).
    static std::size_t countForContext();
    // Forgets every entry of a context without deleting textures (the context
    // is going away with them).
    static void purgeContext(const void* context);
    // References of one name in the current context; 0 when absent.
    static std::uint64_t count(std::uint32_t texture);
};

}  // namespace qv::render

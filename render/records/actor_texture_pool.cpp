#include "render/records/actor_texture_pool.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <map>
#include <mutex>
#include <utility>

namespace qv::render {
namespace {

struct Entry {
    std::uint64_t references = 0;
    std::shared_ptr<const void> data;
};

// Contexts are compared as addresses, which only need a consistent order.
using Key = std::pair<std::uintptr_t, std::uint32_t>;

struct Registry {
    std::mutex lock;
    std::map<Key, Entry> entries;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::uintptr_t currentContext() {
    return reinterpret_cast<std::uintptr_t>(eglGetCurrentContext());
}

}  // namespace

void ActorTexturePool::add(std::uint32_t texture, std::shared_ptr<const void> data) {
    if (texture == 0) return;
    Registry& r = registry();
    const std::uintptr_t context = currentContext();
    std::lock_guard<std::mutex> guard(r.lock);
    Entry& entry = r.entries[{context, texture}];
    ++entry.references;
    if (data) entry.data = std::move(data);
}

bool ActorTexturePool::acquire(const std::vector<std::uint32_t>& textures, std::vector<std::uint32_t>& out) {
    Registry& r = registry();
    const std::uintptr_t context = currentContext();
    for (std::uint32_t texture : textures) {
        std::lock_guard<std::mutex> guard(r.lock);
        auto found = r.entries.find({context, texture});
        if (found == r.entries.end()) return false;
        ++found->second.references;
        out.push_back(texture);
    }
    return true;
}

void ActorTexturePool::release(std::uint32_t texture) {
    if (texture == 0) return;
    Registry& r = registry();
    const std::uintptr_t context = currentContext();
    std::lock_guard<std::mutex> guard(r.lock);
    auto found = r.entries.find({context, texture});
    if (found == r.entries.end()) return;
    if (--found->second.references == 0) {
        glDeleteTextures(1, &texture);
        r.entries.erase(found);
    }
}

std::size_t ActorTexturePool::countForContext() {
    Registry& r = registry();
    const std::uintptr_t context = currentContext();
    std::lock_guard<std::mutex> guard(r.lock);
    std::size_t count = 0;
    for (auto it = r.entries.lower_bound({context, 0}); it != r.entries.end() && it->first.first == context; ++it) ++count;
    return count;
}

void ActorTexturePool::purgeContext(const void* context) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto key = reinterpret_cast<std::uintptr_t>(context);
    auto first = r.entries.lower_bound({key, 0});
    auto last = first;
    while (last != r.entries.end() && last->first.first == key) ++last;
    r.entries.erase(first, last);
}

std::uint64_t ActorTexturePool::count(std::uint32_t texture) {
    Registry& r = registry();
    const std::uintptr_t context = currentContext();
    std::lock_guard<std::mutex> guard(r.lock);
    auto found = r.entries.find({context, texture});
    return found == r.entries.end() ? 0 : found->second.references;
}

}  // namespace qv::render

#include "render/loading/warm_characters.h"

#include <mutex>
#include <utility>

#include "render/records/character.h"

namespace qv::render {

std::atomic<std::int32_t> characterCacheHits{0};

namespace {

struct WarmCharacters {
    std::mutex mutex;
    std::string patchRoot;
    std::map<std::int32_t, ::m3::Character> races;
};

WarmCharacters& warmCharacters() {
    static WarmCharacters cache;
    return cache;
}

}  // namespace

void storeWarmCharacters(std::string patchRoot, std::map<std::int32_t, ::m3::Character> races) {
    WarmCharacters& cache = warmCharacters();
    std::lock_guard<std::mutex> guard(cache.mutex);
    cache.patchRoot = std::move(patchRoot);
    cache.races = std::move(races);
}

std::size_t warmCharacterCount() {
    WarmCharacters& cache = warmCharacters();
    std::lock_guard<std::mutex> guard(cache.mutex);
    return cache.races.size();
}

bool warmCharacterCache(std::int32_t race, std::int32_t faceType, std::int32_t hairType, const std::string& patchRoot,
                        ::m3::Character& destination) {
    if (faceType != 0 || hairType != 0) return false;
    WarmCharacters& cache = warmCharacters();
    std::lock_guard<std::mutex> guard(cache.mutex);
    if (cache.patchRoot != patchRoot) return false;
    const auto found = cache.races.find(race);
    if (found == cache.races.end()) return false;
    destination = found->second;
    characterCacheHits.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

}  // namespace qv::render

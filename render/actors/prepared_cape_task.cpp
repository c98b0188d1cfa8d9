#include "render/actors/prepared_cape_task.h"

#include "render/actors/decode_pool.h"
#include "render/catalogs/cape_catalog.h"

namespace qv::render {

void prepareCape(const std::shared_ptr<PreparedCape::Job>& job, const ::m3::AssetLoader& loader) {
    try {
        const PreparedCape::Key& key = job->key;
        auto cape = std::make_unique<PreparedCape::Result>();
        ::m3::buildCape(*cape, loader, key.capeValues[0], key.capeValues[1], key.capeValues[2], key.capeValues[3],
                        key.race, key.keepEmblemPixels);
        if (key.emblem && cape->ready) {
            const PixelImage& emblem = key.emblem->image;
            if (key.keepEmblemPixels) {
                cape->emblem = emblem;
            } else {
                attachCapeEmblem(*cape, emblem.width, emblem.height, emblem.pixels);
            }
        }
        job->cape = std::move(cape);
    } catch (const std::exception& e) {
        job->error = e.what();
    }
    job->done.exchange(true);
}

std::future<void> startPreparedCape(DecodePool& pool, std::shared_ptr<PreparedCape::Job> job,
                                    ::m3::AssetLoader loader) {
    return pool.submit([job = std::move(job), loader = std::move(loader)] { prepareCape(job, loader); });
}

}  // namespace qv::render

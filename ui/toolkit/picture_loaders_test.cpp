#include "ui/toolkit/picture_loaders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

#include "testing/fixtures/webp_writer.h"
#include "testing/fonts/fonts.h"
#include "testing/support/error_text.h"
#include "ui/toolkit/cairo/cairo_platform.h"

namespace qv::ui {
namespace {

std::string webpOf(int w, int h) { return qv::testing::writeWebpSolid(w, h, 0x7F7F7F7F); }

using qv::testing::errorText;

// A data source of named files that counts what it was asked for.
struct Files {
    std::map<std::string, std::string> files;
    std::mutex mutex;
    std::multiset<std::string> asked;
    PictureFetch fetch() {
        return [this](const std::string& name) {
            std::lock_guard lock(mutex);
            asked.insert(name);
            const auto it = files.find(name);
            if (it == files.end()) throw std::runtime_error("no file " + name);
            return it->second;
        };
    }
};

class PictureLoaders : public ::testing::Test {
public:
    render::CairoPlatform platform{{}, {}};
    Files files;

    // Polls until the loader has taken over one more batch.
    void settle(IconLoader& loader) {
        const std::int64_t done = loader.completedBatches();
        while (loader.completedBatches() == done) {
            if (!loader.poll()) std::this_thread::yield();
        }
    }
};

TEST_F(PictureLoaders, IconLimitsAreChecked) {
    for (auto [requests, side] : {std::pair{0, 256}, {121, 256}, {10, 0}, {10, 4097}}) {
        EXPECT_EQ(errorText([&] { IconLoader(platform, files.fetch(), requests, side); }),
                  "Invalid source icon limits");
    }
    IconLoader loader(platform, files.fetch(), 2, 256);
    EXPECT_EQ(loader.capacity(), 2);
    EXPECT_EQ(IconLoader(platform, files.fetch(), 51, 256).capacity(), 128);
    EXPECT_EQ(errorText([&] {
                  loader.request({{1, "a"}, {2, "b"}, {3, "c"}});
              }),
              "Source preview exceeds bounded icon request");
    EXPECT_EQ(loader.requestGeneration(), 0);
}

TEST_F(PictureLoaders, IconsAreCheckedDecodedCutAndReportedPerEntry) {
    files.files = {{"full.webp", webpOf(64, 64)},
                   {"odd.webp", webpOf(64, 63)},
                   {"big.webp", webpOf(300, 20)},
                   {"short", std::string("RIFF\0\0\0\0WEB", 11)},
                   {"wave", std::string("RIFF\0\0\0\0WAVEfmt ", 16)}};
    IconLoader loader(platform, files.fetch(), 20, 256);
    loader.request({{1, "full.webp", true},
                    {2, "full.webp", false},
                    {3, "odd.webp", true},
                    {1, "odd.webp", false},
                    {0, "full.webp"},
                    {4, "big.webp"},
                    {5, "short"},
                    {6, "wave"},
                    {7, "../full.webp"},
                    {8, ""},
                    {9, "/full.webp"}});
    settle(loader);
    struct Case {
        std::int64_t key;
        int width;
        int height;
        const char* error;
    };
    const Case cases[] = {
        {1, 45, 45, ""},
        {2, 64, 64, ""},
        {3, 64, 63, ""},
        {4, 0, 0, "Source icon dimensions invalid"},
        {5, 0, 0, "Exact item image is not WebP"},
        {6, 0, 0, "Exact item image is not WebP"},
        {7, 0, 0, "Exact Lumora item/icon mapping missing"},
        {8, 0, 0, "Exact Lumora item/icon mapping missing"},
        {9, 0, 0, "Exact Lumora item/icon mapping missing"},
    };
    for (const Case& c : cases) {
        const IconResult* r = loader.loaded(c.key);
        ASSERT_NE(r, nullptr) << c.key;
        EXPECT_EQ(r->bitmap.width, c.width) << c.key;
        EXPECT_EQ(r->bitmap.height, c.height) << c.key;
        EXPECT_EQ(r->error, c.error) << c.key;
    }
    EXPECT_EQ(loader.loaded(0), nullptr);
    // Unsafe names never reach the data source; the first request of a key wins.
    EXPECT_EQ(files.asked,
              (std::multiset<std::string>{"full.webp", "full.webp", "odd.webp", "big.webp", "short", "wave"}));
    EXPECT_EQ(loader.readyGeneration(), loader.requestGeneration());
    // Asking again for the same icons costs nothing.
    loader.request({{1, "full.webp", true}});
    EXPECT_EQ(loader.readyGeneration(), loader.requestGeneration());
    EXPECT_EQ(files.asked.size(), 6u);
}

TEST_F(PictureLoaders, TheLeastRecentlyUsedUnwantedIconMakesRoom) {
    files.files = {{"a", webpOf(4, 4)}, {"b", webpOf(4, 4)}, {"c", webpOf(4, 4)}};
    const std::size_t before = platform.bitmaps().size();
    {
        IconLoader loader(platform, files.fetch(), 2, 64);
        loader.request({{1, "a"}, {2, "b"}});
        settle(loader);
        loader.request({{2, "b"}});  // 2 becomes the more recently used
        loader.request({{3, "c"}});
        settle(loader);
        EXPECT_EQ(loader.loaded(1), nullptr);
        EXPECT_NE(loader.loaded(2), nullptr);
        EXPECT_NE(loader.loaded(3), nullptr);
        EXPECT_EQ(platform.bitmaps().size(), before + 2);  // the evicted icon was released
    }
    EXPECT_EQ(platform.bitmaps().size(), before);  // and the rest with the loader
}

TEST_F(PictureLoaders, DestroyingALoaderWaitsForTheFetchAndKeepsNothing) {
    std::promise<void> entered, release;
    std::shared_future<void> go = release.get_future().share();
    std::atomic<int> calls{0};
    auto loader = std::make_unique<IconLoader>(
        platform,
        [&](const std::string&) {
            if (calls++ == 0) {
                entered.set_value();
                go.wait();
            }
            return webpOf(4, 4);
        },
        4, 64);
    loader->request({{1, "a"}, {2, "b"}});
    entered.get_future().wait();
    IconLoader* raw = loader.get();
    std::thread destroyer([&] { loader.reset(); });
    while (!raw->stopping()) std::this_thread::yield();  // the destructor is waiting on the fetch
    release.set_value();
    destroyer.join();
    EXPECT_EQ(calls.load(), 1);  // the worker saw the stop before its next entry
    EXPECT_EQ(platform.bitmaps().size(), 0u);
}

TEST_F(PictureLoaders, TheOtherLoadersKeepTheirLimitsAndTexts) {
    files.files = {{"ui/loading 1.webp", webpOf(8, 8)},
                   {"map.webp", webpOf(8, 4)},
                   {"icon.webp", webpOf(4, 4)},
                   {"junk", "not a picture at all"}};
    LoadingImageLoader loading(platform, files.fetch());
    EXPECT_EQ(errorText([&] { loading.request(std::vector<std::string>(25, "x")); }),
              "Loading source exceeds24 unique visible atlases");
    loading.request({"ui/../x.webp", "ui/loading 1.webp", "/x.webp", "junk"});
    LoadingImageLoader::Pictures pictures;
    std::string error;
    std::int64_t generation = 0;
    while (!loading.take(pictures, error, generation)) std::this_thread::yield();
    EXPECT_EQ(error, "Unsafe loading source image");  // the first failure of the batch
    EXPECT_EQ(generation, 1);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.begin()->second.width, 8);
    platform.release(pictures.begin()->second);

    ReceiptIconLoader receipts(platform, files.fetch());
    EXPECT_EQ(errorText([&] { receipts.request(std::vector<ReceiptIconLoader::Request>(6)); }),
              "Receipt image batch too large");
    receipts.request({{1, "icon.webp"}, {2, "x//y.webp"}, {3, "junk"}});
    ReceiptIconLoader::Results receipt;
    while (!receipts.take(receipt, generation)) std::this_thread::yield();
    EXPECT_EQ(receipt.at(1).bitmap.width, 4);
    EXPECT_EQ(receipt.at(2).error, "Exact item catalog/icon mapping missing");
    EXPECT_EQ(receipt.at(3).error, "Exact item icon is not valid WebP");
    IconLoader::releaseAll(platform, receipt);

    MapPreviewLoader maps(platform, files.fetch());
    maps.request("map.webp");
    Bitmap preview;
    while (!maps.take(preview, error, generation)) std::this_thread::yield();
    EXPECT_EQ(preview.width, 8);
    EXPECT_EQ(error, "");
    maps.request("map.webp");  // the same name: nothing to do
    maps.request("../map.webp");
    while (!maps.take(preview, error, generation)) std::this_thread::yield();
    EXPECT_EQ(preview.handle, 0);
    EXPECT_EQ(error, "Map preview is unavailable");
    EXPECT_EQ(generation, 2);
    EXPECT_EQ(files.asked.count("../map.webp"), 0u);
    EXPECT_TRUE(isBoundedWebp(webpOf(1, 1), 100));
    EXPECT_FALSE(isBoundedWebp(webpOf(1, 1), 10));
}

}  // namespace
}  // namespace qv::ui

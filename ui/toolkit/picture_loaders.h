#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/fnv_hash.h"
#include "ui/toolkit/platform.h"

// Background loaders of pictures that come from an owner's fetch callable
// (item and source icons, receipt icons, loading-screen pictures, the warp
// page's map preview). Each owns one worker thread, one mutex and one
// condition variable:
//
//   UI thread: request() swaps in a bounded batch under the mutex and wakes
//   the worker; poll()/take() pick the published results up and clear
//   resultsReady.
//   Worker: waits until a batch is pending and the last results were taken,
//   fetches and decodes without the lock (bounded WebP only), publishes under
//   the lock. It takes no new batch until the owner consumed the last one.
//   Destructor: sets stop under the mutex, wakes and joins the worker (a fetch
//   in progress is waited for), then releases every bitmap still held.
//
// Names go through the loading screen's safe-name rule before any fetch.
namespace qv::ui {

using PictureFetch = std::function<std::string(const std::string& name)>;

// WebP within [12, maxBytes] bytes: "RIFF" at 0 and "WEBP" at 8.
bool isBoundedWebp(std::string_view bytes, std::size_t maxBytes);
// 1 to 239 characters of [a-zA-Z0-9_./ -], no leading or trailing "/", no
// ".." and no "//": the one rule for picture names from data.
bool isSafePictureName(std::string_view name);

// The worker protocol shared by the four loaders.
class PictureLoaderBase {
public:
    // Whether the loader is being shut down (the worker checks it between entries).
    bool stopping();

protected:
    explicit PictureLoaderBase(Platform& platform, PictureFetch fetch);
    virtual ~PictureLoaderBase();

    // Under the mutex: marks a batch pending, starts the worker if needed, wakes it.
    void queueBatchLocked(bool pending);
    // Stops and joins the worker; every derived destructor calls it first.
    void stopWorker();

    // Worker side, implemented by each loader: take the queued batch (under
    // the mutex), work through it (without), publish (under the mutex).
    virtual void takeBatchLocked() = 0;
    virtual void workBatch() = 0;
    virtual void publishLocked() = 0;

    // Fetches and decodes one bounded WebP picture; throws std::runtime_error
    // with the loader's texts.
    Bitmap fetchPicture(const std::string& name, std::size_t maxBytes, const char* unsafeOrMissing,
                        const char* notWebp) const;
    void release(Bitmap& bitmap) const;

    Platform& platform_;
    PictureFetch fetch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool queuePending_ = false;
    bool resultsReady_ = false;

private:
    void run();
    std::thread thread_;
};

struct IconRequest {
    std::int64_t key = 0;  // 0: no icon
    std::string name;
    bool tile = false;
    bool operator==(const IconRequest&) const = default;
};

struct IconResult {
    Bitmap bitmap;
    std::string error;
};

// Item and source icons: a bounded batch of keyed requests, decoded icons
// kept across requests (evicting the least recently used icon that is no
// longer wanted), at most 4 results taken over per poll.
class IconLoader final : public PictureLoaderBase {
public:
    // std::runtime_error "Invalid source icon limits" unless maxRequests is
    // 1..120 and maxSide 1..4096.
    IconLoader(Platform& platform, PictureFetch fetch, int maxRequests, int maxSide);
    ~IconLoader() override;

    // std::runtime_error "Source preview exceeds bounded icon request" for
    // more than maxRequests entries (nothing changes then).
    void request(std::vector<IconRequest> requests);
    // Moves up to 4 published results into the cache; true while a published
    // batch is being consumed.
    bool poll();
    // readyGeneration = requestGeneration when every wanted icon is loaded.
    void markReady();

    const IconResult* loaded(std::int64_t key) const;
    int capacity() const { return capacity_; }
    std::int64_t requestGeneration() const { return requestGeneration_; }
    std::int64_t readyGeneration() const { return readyGeneration_; }
    std::int64_t completedBatches() const { return completedBatches_; }
    std::size_t loadedCount() const { return loaded_.size(); }

    // Releases every bitmap of the map through the platform and empties it.
    static void releaseAll(Platform& platform, std::map<std::int64_t, IconResult>& results);

private:
    void takeBatchLocked() override;
    void workBatch() override;
    void publishLocked() override;

    int maxRequests_;
    int maxSide_;
    int capacity_;
    std::int64_t requestGeneration_ = 0;
    std::int64_t readyGeneration_ = -1;
    std::int64_t completedBatches_ = 0;
    std::map<std::int64_t, IconRequest> wanted_;
    std::map<std::int64_t, IconResult> loaded_;
    std::map<std::int64_t, IconRequest> loadedInfo_;
    std::map<std::int64_t, std::uint64_t> stamps_;
    std::uint64_t stampCounter_ = 0;
    // Under the mutex.
    std::vector<IconRequest> queue_;
    std::map<std::int64_t, IconResult> results_;
    std::map<std::int64_t, IconRequest> pendingInfo_;
    // Worker only.
    std::vector<IconRequest> working_;
    std::map<std::int64_t, IconResult> workResults_;
    std::map<std::int64_t, IconRequest> workInfo_;
};

// The loading screen's pictures: up to 24 names, the first failure of a
// batch as its error text.
class LoadingImageLoader final : public PictureLoaderBase {
public:
    using Pictures = std::unordered_map<std::string, Bitmap, Fnv1aHash, std::equal_to<>>;
    LoadingImageLoader(Platform& platform, PictureFetch fetch);
    ~LoadingImageLoader() override;

    // std::runtime_error "Loading source exceeds24 unique visible atlases" for more than 24 names.
    void request(std::vector<std::string> names);
    // The published pictures, error text and generation; false when nothing
    // was published since the last take. Ownership of the bitmaps passes.
    bool take(Pictures& pictures, std::string& error, std::int64_t& generation);

private:
    void takeBatchLocked() override;
    void workBatch() override;
    void publishLocked() override;

    std::int64_t requestGeneration_ = 0;
    std::vector<std::string> queue_;
    std::int64_t queuedGeneration_ = 0;
    Pictures results_;
    std::string errorText_;
    std::int64_t publishedGeneration_ = -1;
    std::vector<std::string> working_;
    std::int64_t workingGeneration_ = 0;
    Pictures workResults_;
    std::string workError_;
};

// Receipt icons: up to 5 keyed requests, an error text per entry.
class ReceiptIconLoader final : public PictureLoaderBase {
public:
    struct Request {
        std::int64_t key = 0;
        std::string name;
    };
    using Results = std::map<std::int64_t, IconResult>;
    ReceiptIconLoader(Platform& platform, PictureFetch fetch);
    ~ReceiptIconLoader() override;

    // std::runtime_error "Receipt image batch too large" for more than 5.
    void request(std::vector<Request> requests);
    bool take(Results& results, std::int64_t& generation);

private:
    void takeBatchLocked() override;
    void workBatch() override;
    void publishLocked() override;

    std::int64_t requestGeneration_ = 0;
    std::vector<Request> queue_;
    std::int64_t queuedGeneration_ = 0;
    Results results_;
    std::int64_t publishedGeneration_ = -1;
    std::vector<Request> working_;
    std::int64_t workingGeneration_ = 0;
    Results workResults_;
};

// The warp page's map preview: one name at a time.
class MapPreviewLoader final : public PictureLoaderBase {
public:
    MapPreviewLoader(Platform& platform, PictureFetch fetch);
    ~MapPreviewLoader() override;

    // Nothing when the name is the current one; otherwise releases the shown
    // preview and queues the name.
    void request(const std::string& name);
    // Takes the published preview (it becomes the shown one) with its error text.
    bool take(Bitmap& preview, std::string& error, std::int64_t& generation);

private:
    void takeBatchLocked() override;
    void workBatch() override;
    void publishLocked() override;

    std::string current_;
    Bitmap shown_;
    std::int64_t requestGeneration_ = 0;
    std::string queue_;
    std::int64_t queuedGeneration_ = 0;
    Bitmap result_;
    std::string errorText_;
    std::int64_t publishedGeneration_ = -1;
    std::string working_;
    std::int64_t workingGeneration_ = 0;
    Bitmap workResult_;
    std::string workError_;
};

}  // namespace qv::ui

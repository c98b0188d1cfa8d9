#include "ui/toolkit/picture_loaders.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/diag/log.h"

namespace qv::ui {

namespace {

constexpr std::size_t kMinWebpBytes = 12;
constexpr std::size_t kIconBytes = 2097152;
constexpr std::size_t kLoadingBytes = 8388608;
constexpr std::size_t kPreviewBytes = 16777216;
constexpr int kLoadingMaxSide = 4096;
constexpr std::int64_t kLoadingMaxPixels = 16777216;
constexpr std::size_t kLoadingBatch = 24;
constexpr std::size_t kReceiptBatch = 5;
constexpr int kPollSteps = 4;
constexpr int kSmallCapacity = 50;
constexpr int kLargeCapacity = 128;
constexpr int kTileSide = 64;
constexpr int kTileCrop = 45;

}  // namespace

bool isBoundedWebp(std::string_view b, std::size_t maxBytes) {
    return b.size() >= kMinWebpBytes && b.size() <= maxBytes && b.compare(0, 4, "RIFF") == 0 &&
           b.compare(8, 4, "WEBP") == 0;
}

bool isSafePictureName(std::string_view name) {
    if (name.empty() || name.size() > 239 || name.front() == '/' || name.back() == '/') return false;
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '/' || c == ' ' || c == '-';
    });
}

// ---- the shared worker

PictureLoaderBase::PictureLoaderBase(Platform& platform, PictureFetch fetch)
    : platform_(platform), fetch_(std::move(fetch)) {}

PictureLoaderBase::~PictureLoaderBase() { stopWorker(); }

void PictureLoaderBase::stopWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool PictureLoaderBase::stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
}

void PictureLoaderBase::queueBatchLocked(bool pending) {
    queuePending_ = pending;
    if (pending && !thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_all();
}

void PictureLoaderBase::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || (queuePending_ && !resultsReady_); });
            if (stop_) return;
            takeBatchLocked();
            queuePending_ = false;
        }
        try {
            workBatch();
        } catch (const std::exception& e) {
            // A batch never fails as a whole; this guards the thread.
            pc::debugLog(std::string("Picture loader: ") + e.what());
        } catch (...) {
            pc::debugLog("Picture loader: unknown failure");
        }
        std::lock_guard lock(mutex_);
        if (stop_) return;
        publishLocked();
        resultsReady_ = true;
    }
}

Bitmap PictureLoaderBase::fetchPicture(const std::string& name, std::size_t maxBytes, const char* unsafeOrMissing,
                                       const char* notWebp) const {
    if (name.empty() || !fetch_ || !isSafePictureName(name)) throw std::runtime_error(unsafeOrMissing);
    const std::string bytes = fetch_(name);
    if (!isBoundedWebp(bytes, maxBytes)) throw std::runtime_error(notWebp);
    return platform_.decode(bytes);
}

void PictureLoaderBase::release(Bitmap& bitmap) const {
    if (bitmap.handle != 0) platform_.release(bitmap);
}

// ---- icons

IconLoader::IconLoader(Platform& platform, PictureFetch fetch, int maxRequests, int maxSide)
    : PictureLoaderBase(platform, std::move(fetch)), maxRequests_(maxRequests), maxSide_(maxSide) {
    if (maxRequests < 1 || maxRequests > 120 || maxSide < 1 || maxSide > 4096)
        throw std::runtime_error("Invalid source icon limits");
    capacity_ = maxRequests <= kSmallCapacity ? maxRequests : kLargeCapacity;
}

IconLoader::~IconLoader() {
    stopWorker();
    releaseAll(platform_, results_);
    releaseAll(platform_, workResults_);
    releaseAll(platform_, loaded_);
}

void IconLoader::releaseAll(Platform& platform, std::map<std::int64_t, IconResult>& results) {
    for (auto& [key, result] : results) {
        if (result.bitmap.handle != 0) platform.release(result.bitmap);
    }
    results.clear();
}

void IconLoader::request(std::vector<IconRequest> requests) {
    if (requests.size() > static_cast<std::size_t>(maxRequests_))
        throw std::runtime_error("Source preview exceeds bounded icon request");
    ++requestGeneration_;
    wanted_.clear();
    std::vector<IconRequest> pending;
    for (IconRequest& r : requests) {
        if (r.key == 0 || wanted_.contains(r.key)) continue;
        wanted_[r.key] = r;
        const auto info = loadedInfo_.find(r.key);
        if (loaded_.contains(r.key) && info != loadedInfo_.end() && info->second == r) {
            stamps_[r.key] = ++stampCounter_;
        } else {
            pending.push_back(std::move(r));
        }
    }
    std::lock_guard lock(mutex_);
    queue_ = std::move(pending);
    markReady();
    queueBatchLocked(!queue_.empty());
}

void IconLoader::markReady() {
    for (const auto& [key, r] : wanted_) {
        const auto info = loadedInfo_.find(key);
        if (!loaded_.contains(key) || info == loadedInfo_.end() || !(info->second == r)) return;
    }
    readyGeneration_ = requestGeneration_;
}

const IconResult* IconLoader::loaded(std::int64_t key) const {
    const auto it = loaded_.find(key);
    return it == loaded_.end() ? nullptr : &it->second;
}

void IconLoader::takeBatchLocked() {
    working_ = std::move(queue_);
    queue_.clear();
}

void IconLoader::workBatch() {
    workResults_.clear();
    workInfo_.clear();
    for (const IconRequest& r : working_) {
        if (stopping()) return;  // the destructor releases what was decoded
        if (r.key == 0 || workResults_.contains(r.key)) continue;
        IconResult result;
        try {
            result.bitmap = fetchPicture(r.name, kIconBytes, "Exact Lumora item/icon mapping missing",
                                         "Exact item image is not WebP");
            if (result.bitmap.handle == 0 || result.bitmap.width > maxSide_ || result.bitmap.height > maxSide_)
                throw std::runtime_error("Source icon dimensions invalid");
            if (r.tile && result.bitmap.width == kTileSide && result.bitmap.height == kTileSide) {
                Bitmap cut = platform_.crop(result.bitmap, 0, 0, kTileCrop, kTileCrop);
                if (cut.handle == 0) throw std::runtime_error("Native item tile crop failed");
                release(result.bitmap);
                result.bitmap = cut;
            }
        } catch (const std::exception& e) {
            release(result.bitmap);
            result.error = e.what();
        }
        workResults_[r.key] = std::move(result);
        workInfo_[r.key] = r;
    }
}

void IconLoader::publishLocked() {
    releaseAll(platform_, results_);
    results_ = std::move(workResults_);
    workResults_.clear();
    pendingInfo_ = std::move(workInfo_);
    workInfo_.clear();
}

bool IconLoader::poll() {
    std::lock_guard lock(mutex_);
    if (!resultsReady_) return false;
    for (int step = 0; step < kPollSteps; ++step) {
        if (results_.empty()) {
            resultsReady_ = false;
            ++completedBatches_;
            wake_.notify_all();
            break;
        }
        auto node = results_.extract(results_.begin());
        const std::int64_t key = node.key();
        IconResult& result = node.mapped();
        if (const auto old = loaded_.find(key); old != loaded_.end()) {
            release(old->second.bitmap);
            loaded_.erase(old);
        }
        while (static_cast<int>(loaded_.size()) >= capacity_) {
            std::int64_t victim = 0;
            std::uint64_t lowest = 0;
            bool found = false;
            for (const auto& [k, v] : loaded_) {
                if (wanted_.contains(k)) continue;
                const auto s = stamps_.find(k);
                const std::uint64_t stamp = s == stamps_.end() ? 0 : s->second;
                if (!found || stamp < lowest) {
                    victim = k;
                    lowest = stamp;
                    found = true;
                }
            }
            if (!found) break;
            release(loaded_[victim].bitmap);
            loaded_.erase(victim);
            loadedInfo_.erase(victim);
            stamps_.erase(victim);
        }
        if (static_cast<int>(loaded_.size()) < capacity_ && pendingInfo_.contains(key)) {
            loadedInfo_[key] = pendingInfo_[key];
            stamps_[key] = ++stampCounter_;
            loaded_[key] = std::move(result);
        } else {
            release(result.bitmap);
        }
        pendingInfo_.erase(key);
    }
    markReady();
    return true;
}

// ---- loading-screen pictures

LoadingImageLoader::LoadingImageLoader(Platform& platform, PictureFetch fetch)
    : PictureLoaderBase(platform, std::move(fetch)) {}

LoadingImageLoader::~LoadingImageLoader() {
    stopWorker();
    for (auto* map : {&results_, &workResults_}) {
        for (auto& [name, bitmap] : *map) release(bitmap);
    }
}

void LoadingImageLoader::request(std::vector<std::string> names) {
    if (names.size() > kLoadingBatch) throw std::runtime_error("Loading source exceeds24 unique visible atlases");
    ++requestGeneration_;
    std::lock_guard lock(mutex_);
    queue_ = std::move(names);
    queuedGeneration_ = requestGeneration_;
    errorText_.clear();
    queueBatchLocked(true);
}

bool LoadingImageLoader::take(Pictures& pictures, std::string& error, std::int64_t& generation) {
    std::lock_guard lock(mutex_);
    if (!resultsReady_) return false;
    pictures = std::move(results_);
    results_.clear();
    error = errorText_;
    generation = publishedGeneration_;
    resultsReady_ = false;
    wake_.notify_all();
    return true;
}

void LoadingImageLoader::takeBatchLocked() {
    working_ = std::move(queue_);
    queue_.clear();
    workingGeneration_ = queuedGeneration_;
}

void LoadingImageLoader::workBatch() {
    workResults_.clear();
    workError_.clear();
    for (const std::string& name : working_) {
        if (stopping()) return;
        Bitmap b;
        try {
            b = fetchPicture(name, kLoadingBytes, "Unsafe loading source image",
                             "Loading source image is not bounded WebP");
            if (b.handle == 0 || b.width > kLoadingMaxSide || b.height > kLoadingMaxSide ||
                std::int64_t{b.width} * b.height > kLoadingMaxPixels)
                throw std::runtime_error("Loading source bitmap dimensions invalid");
            if (auto old = workResults_.find(name); old != workResults_.end()) release(old->second);
            workResults_[name] = b;
        } catch (const std::exception& e) {
            release(b);
            if (workError_.empty()) workError_ = e.what();
        }
    }
}

void LoadingImageLoader::publishLocked() {
    for (auto& [name, bitmap] : results_) release(bitmap);
    results_ = std::move(workResults_);
    workResults_.clear();
    errorText_ = workError_;
    publishedGeneration_ = workingGeneration_;
}

// ---- receipt icons

ReceiptIconLoader::ReceiptIconLoader(Platform& platform, PictureFetch fetch)
    : PictureLoaderBase(platform, std::move(fetch)) {}

ReceiptIconLoader::~ReceiptIconLoader() {
    stopWorker();
    IconLoader::releaseAll(platform_, results_);
    IconLoader::releaseAll(platform_, workResults_);
}

void ReceiptIconLoader::request(std::vector<Request> requests) {
    if (requests.size() > kReceiptBatch) throw std::runtime_error("Receipt image batch too large");
    ++requestGeneration_;
    std::lock_guard lock(mutex_);
    queue_ = std::move(requests);
    queuedGeneration_ = requestGeneration_;
    queueBatchLocked(true);
}

bool ReceiptIconLoader::take(Results& results, std::int64_t& generation) {
    std::lock_guard lock(mutex_);
    if (!resultsReady_) return false;
    results = std::move(results_);
    results_.clear();
    generation = publishedGeneration_;
    resultsReady_ = false;
    wake_.notify_all();
    return true;
}

void ReceiptIconLoader::takeBatchLocked() {
    working_ = std::move(queue_);
    queue_.clear();
    workingGeneration_ = queuedGeneration_;
}

void ReceiptIconLoader::workBatch() {
    workResults_.clear();
    for (const Request& r : working_) {
        if (stopping()) return;
        if (r.key == 0 || workResults_.contains(r.key)) continue;
        IconResult result;
        try {
            result.bitmap = fetchPicture(r.name, kIconBytes, "Exact item catalog/icon mapping missing",
                                         "Exact item icon is not valid WebP");
            if (result.bitmap.handle == 0) throw std::runtime_error("Item icon decode failed");
        } catch (const std::exception& e) {
            release(result.bitmap);
            result.error = e.what();
        }
        workResults_[r.key] = std::move(result);
    }
}

void ReceiptIconLoader::publishLocked() {
    IconLoader::releaseAll(platform_, results_);
    results_ = std::move(workResults_);
    workResults_.clear();
    publishedGeneration_ = workingGeneration_;
}

// ---- map preview

MapPreviewLoader::MapPreviewLoader(Platform& platform, PictureFetch fetch)
    : PictureLoaderBase(platform, std::move(fetch)) {}

MapPreviewLoader::~MapPreviewLoader() {
    stopWorker();
    release(result_);
    release(workResult_);
    release(shown_);
}

void MapPreviewLoader::request(const std::string& name) {
    if (name == current_) return;
    current_ = name;
    release(shown_);
    ++requestGeneration_;
    std::lock_guard lock(mutex_);
    errorText_.clear();
    queue_ = name;
    queuedGeneration_ = requestGeneration_;
    queueBatchLocked(true);
}

bool MapPreviewLoader::take(Bitmap& preview, std::string& error, std::int64_t& generation) {
    std::lock_guard lock(mutex_);
    if (!resultsReady_) return false;
    release(shown_);
    shown_ = std::exchange(result_, Bitmap{});
    preview = shown_;
    error = errorText_;
    generation = publishedGeneration_;
    resultsReady_ = false;
    wake_.notify_all();
    return true;
}

void MapPreviewLoader::takeBatchLocked() {
    working_ = queue_;
    workingGeneration_ = queuedGeneration_;
}

void MapPreviewLoader::workBatch() {
    workResult_ = {};
    workError_.clear();
    try {
        workResult_ =
            fetchPicture(working_, kPreviewBytes, "Map preview is unavailable", "Map preview WebP is invalid");
        if (workResult_.handle == 0) throw std::runtime_error("Map preview cannot be decoded");
    } catch (const std::exception& e) {
        release(workResult_);
        workError_ = e.what();
    }
}

void MapPreviewLoader::publishLocked() {
    release(result_);
    result_ = std::exchange(workResult_, Bitmap{});
    errorText_ = workError_;
    publishedGeneration_ = workingGeneration_;
}

}  // namespace qv::ui

#include "ui/toolkit/cairo/bitmap_table.h"

#include <utility>

namespace qv::render {

std::int32_t BitmapTable::insert(const TableBitmap& bitmap) {
    if (bitmap.width <= 0 || !bitmap.pixels) return 0;
    std::lock_guard lock(mutex_);
    // After the wrap, a handle that is still held by a live bitmap is passed
    // over: handing it out again would free a picture someone still draws.
    for (std::size_t tries = bitmaps_.size() + 1; tries > 0; --tries) {
        const std::int32_t handle = nextHandle_;
        nextHandle_ = handle >= kLastHandle ? 1 : handle + 1;
        if (bitmaps_.contains(handle)) continue;
        bitmaps_.emplace(handle, bitmap);
        return handle;
    }
    return 0;
}

bool BitmapTable::lookup(std::int32_t handle, TableBitmap& out) const {
    if (handle == 0) return false;
    Fallback fallback;
    {
        std::lock_guard lock(mutex_);
        const auto it = bitmaps_.find(handle);
        if (it != bitmaps_.end()) {
            out = it->second;
            return true;
        }
        fallback = fallback_;
    }
    return fallback ? fallback(handle, out) : false;
}

void BitmapTable::remove(std::int32_t handle) {
    TableBitmap released;  // freed outside the lock
    std::lock_guard lock(mutex_);
    const auto it = bitmaps_.find(handle);
    if (it == bitmaps_.end()) return;
    released = std::move(it->second);
    bitmaps_.erase(it);
}

void BitmapTable::setFallback(Fallback fallback) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(fallback);
}

void BitmapTable::setNextHandle(std::int32_t handle) {
    std::lock_guard lock(mutex_);
    nextHandle_ = handle < 1 || handle > kLastHandle ? 1 : handle;
}

std::size_t BitmapTable::size() const {
    std::lock_guard lock(mutex_);
    return bitmaps_.size();
}

}  // namespace qv::render

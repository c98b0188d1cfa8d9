#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "ui/toolkit/cairo/pixels.h"

namespace qv::render {

// The drawing platform's bitmaps by 32-bit handle. Every operation takes the
// table's own mutex; pixel work happens outside it on the shared buffers that
// `lookup` hands out. Handle 0 is never issued.
class BitmapTable {
public:
    // Asked by `lookup` (outside the mutex) for handles the table does not hold.
    using Fallback = std::function<bool(std::int32_t handle, TableBitmap& out)>;

    // Stores the bitmap under the next free handle and returns it; 0 (nothing
    // stored) for a bitmap without width or when every handle is taken.
    std::int32_t insert(const TableBitmap& bitmap);
    bool lookup(std::int32_t handle, TableBitmap& out) const;
    void remove(std::int32_t handle);

    void setFallback(Fallback fallback);
    // The handle the next insertion tries first (tests start near the wrap).
    void setNextHandle(std::int32_t handle);
    std::size_t size() const;

    // Handles run from 1 to this, then start at 1 again.
    static constexpr std::int32_t kLastHandle = 2147483646;

private:
    mutable std::mutex mutex_;
    std::map<std::int32_t, TableBitmap> bitmaps_;
    std::int32_t nextHandle_ = 1;
    Fallback fallback_;
};

}  // namespace qv::render

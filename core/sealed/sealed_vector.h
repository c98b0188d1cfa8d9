#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/sealed/sealed_pages.h"

namespace qv::core {

// A table built once and then read from many threads: rows are added like a
// vector, then `seal` copies them into pages of their own and makes those
// pages read-only, so a stray write to a catalog row faults at once instead
// of corrupting it. A sealed table cannot grow.
template <typename T>
class SealedVector {
public:
    // The sealed storage, shared by every holder of the table; element i is
    // data[i] for i below count.
    struct Pages {
        T* data = nullptr;
        std::uint64_t byteSize = 0;
        std::uint64_t count = 0;
        bool protectedPages = false;

        Pages() = default;
        Pages(const Pages&) = delete;
        Pages& operator=(const Pages&) = delete;
        ~Pages() { release(); }

        const T* begin() const { return data; }
        const T* end() const { return data + count; }
        const T& operator[](std::size_t i) const { return data[i]; }

        void build(const std::vector<T>& rows) {
            if (rows.empty()) return;
            if (rows.size() > std::numeric_limits<std::uint64_t>::max() / sizeof(T)) {
                throw std::length_error("Immutable table too large");
            }
            byteSize = rows.size() * sizeof(T);
            data = static_cast<T*>(sealed::allocatePages(byteSize));
            for (const T& row : rows) {
                new (data + count) T(row);
                ++count;
            }
            if (!sealed::makeReadOnly(data, byteSize)) throw std::runtime_error("Immutable table protection failed");
            protectedPages = true;
        }

        void release() {
            if (data == nullptr) return;
            // The rows' destructors write to their own memory; if the pages
            // cannot be made writable again there is no safe way on.
            if (protectedPages && !sealed::makeReadWrite(data, byteSize)) std::terminate();
            while (count > 0) data[--count].~T();
            sealed::releasePages(data, byteSize);
            data = nullptr;
            byteSize = 0;
        }
    };

    void add(T row) {
        if (pages_) throw std::logic_error("Table already sealed");
        staging_.push_back(std::move(row));
    }
    void reserve(std::size_t count) { staging_.reserve(count); }

    // Copies the staged rows into read-only pages; a second call does nothing.
    // On failure the table stays open with its staged rows.
    void seal() {
        if (pages_) return;
        auto pages = std::make_shared<Pages>();
        pages->build(staging_);
        pages_ = std::move(pages);
        staging_ = std::vector<T>();
    }

    bool sealed() const { return pages_ != nullptr; }
    std::size_t stagedCount() const { return staging_.size(); }
    // Empty until sealed.
    const std::shared_ptr<const Pages>& pages() const { return pages_; }

private:
    std::vector<T> staging_;
    std::shared_ptr<const Pages> pages_;
};

}  // namespace qv::core

#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/table/page_block.h"

namespace qv::core {

// A table built once at load time and then only read, from any thread. It is
// filled like a vector and then sealed: sealing copies the rows into pages of
// their own and makes those pages read-only, so that a stray write to a row
// faults at once instead of corrupting a catalog. A sealed table cannot grow.
template <typename T>
class SealedVector {
    struct Key {
        explicit Key() = default;
    };

public:
    // The sealed rows, shared by every holder of the table; element i lies at
    // data + i for i below count, and needs no lock to read.
    struct Pages {
        explicit Pages(Key) {}
        Pages(const Pages&) = delete;
        Pages& operator=(const Pages&) = delete;
        ~Pages() { release(); }

        const T* begin() const { return data; }
        const T* end() const { return data + count; }
        const T& operator[](std::size_t index) const { return data[index]; }

        T* data = nullptr;  // null for a table sealed while empty
        std::uint64_t byteSize = 0;
        std::uint64_t count = 0;  // rows constructed in the block
        bool protectedPages = false;

    private:
        friend class SealedVector;
        void release() noexcept;
    };

    static_assert(alignof(T) <= 4096, "rows must fit the alignment of a page");

    void add(const T& row) {
        refuseWhenSealed();
        staging_.push_back(row);
    }
    void add(T&& row) {
        refuseWhenSealed();
        staging_.push_back(std::move(row));
    }
    void reserve(std::size_t rows) { staging_.reserve(rows); }

    // Copies the staged rows into read-only pages and drops the staging; does
    // nothing when already sealed. On failure the table stays open and keeps
    // its staged rows.
    void seal();

    bool sealed() const { return pages_ != nullptr; }
    // Sealed rows first: once sealed, the table reads its pages; before, its
    // staged rows. The index is the caller's to check against size().
    std::size_t size() const { return pages_ ? static_cast<std::size_t>(pages_->count) : staging_.size(); }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t index) const { return pages_ ? (*pages_)[index] : staging_[index]; }
    const std::shared_ptr<const Pages>& pages() const { return pages_; }
    const std::vector<T>& staging() const { return staging_; }

private:
    void refuseWhenSealed() const {
        if (pages_) throw std::logic_error("Table already sealed");
    }

    std::vector<T> staging_;
    std::shared_ptr<const Pages> pages_;
};

template <typename T>
void SealedVector<T>::seal() {
    if (pages_) return;
    auto built = std::make_shared<Pages>(Key{});
    if (!staging_.empty()) {
        const std::uint64_t rows = staging_.size();
        if (rows > std::numeric_limits<std::uint64_t>::max() / sizeof(T)) {
            throw std::length_error("Immutable table too large");
        }
        const std::uint64_t bytes = rows * sizeof(T);
        void* block = allocatePages(static_cast<std::size_t>(bytes));
        if (block == nullptr) throw std::bad_alloc();
        built->data = static_cast<T*>(block);
        built->byteSize = bytes;
        // From here on a failure releases the partly built pages with `built`.
        for (const T& row : staging_) {
            std::construct_at(built->data + built->count, row);
            ++built->count;
        }
        if (!protectPagesReadOnly(block, static_cast<std::size_t>(bytes))) {
            throw std::runtime_error("Immutable table protection failed");
        }
        built->protectedPages = true;
    }
    pages_ = std::move(built);
    staging_ = std::vector<T>();
}

template <typename T>
void SealedVector<T>::Pages::release() noexcept {
    if (data == nullptr) return;
    // Rows may write to themselves while they are destroyed; pages that stay
    // read-only cannot be cleaned up safely.
    if (protectedPages && !protectPagesReadWrite(data, static_cast<std::size_t>(byteSize))) std::terminate();
    while (count > 0) {
        --count;
        std::destroy_at(data + count);
    }
    freePages(data, static_cast<std::size_t>(byteSize));
    data = nullptr;
    byteSize = 0;
}

}  // namespace qv::core

#include "core/sealed/sealed_pages.h"

#include <sys/mman.h>

#include <new>

namespace qv::core::sealed {

void* allocatePages(std::size_t bytes) {
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) throw std::bad_alloc();
    return data;
}

bool makeReadOnly(void* data, std::size_t bytes) { return mprotect(data, bytes, PROT_READ) == 0; }

bool makeReadWrite(void* data, std::size_t bytes) { return mprotect(data, bytes, PROT_READ | PROT_WRITE) == 0; }

void releasePages(void* data, std::size_t bytes) { munmap(data, bytes); }

}  // namespace qv::core::sealed

#include "core/table/page_block.h"

#include <sys/mman.h>

namespace qv::core {

void* allocatePages(std::size_t bytes) noexcept {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

bool protectPagesReadOnly(void* block, std::size_t bytes) noexcept {
    return mprotect(block, bytes, PROT_READ) == 0;
}

bool protectPagesReadWrite(void* block, std::size_t bytes) noexcept {
    return mprotect(block, bytes, PROT_READ | PROT_WRITE) == 0;
}

void freePages(void* block, std::size_t bytes) noexcept { munmap(block, bytes); }

}  // namespace qv::core

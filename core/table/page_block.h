#pragma once

#include <cstddef>

namespace qv::core {

// Whole pages straight from the operating system's virtual memory, whose
// protection can be changed after they are filled. Each call reports failure
// instead of throwing, so that callers pick their own error.

// `bytes` of zeroed read-write memory, page-aligned; null when refused.
void* allocatePages(std::size_t bytes) noexcept;
bool protectPagesReadOnly(void* block, std::size_t bytes) noexcept;
bool protectPagesReadWrite(void* block, std::size_t bytes) noexcept;
void freePages(void* block, std::size_t bytes) noexcept;

}  // namespace qv::core

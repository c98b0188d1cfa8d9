#pragma once

#include <cstddef>

namespace qv::core::sealed {

// Whole pages straight from the operating system, so that they can be made
// read-only without touching anything else. Throws std::bad_alloc.
void* allocatePages(std::size_t bytes);
bool makeReadOnly(void* data, std::size_t bytes);
bool makeReadWrite(void* data, std::size_t bytes);
void releasePages(void* data, std::size_t bytes);

}  // namespace qv::core::sealed

#include "protocol/wire/bounded_reader.h"

#include <cstring>
#include <stdexcept>

namespace qv::core {

BoundedReader::BoundedReader(std::vector<std::uint8_t>&& bytes, std::string name) noexcept
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

void BoundedReader::read(void* destination, std::uint64_t n) {
    if (position_ > bytes_.size() || bytes_.size() - position_ < n) {
        throw std::runtime_error(name_ + ": truncated at " + std::to_string(position_));
    }
    if (destination != nullptr && n != 0) std::memcpy(destination, bytes_.data() + position_, n);
    position_ += n;
}

}  // namespace qv::core

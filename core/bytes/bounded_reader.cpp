#include "core/bytes/bounded_reader.h"

#include <cmath>
#include <stdexcept>

namespace qv::core {

BoundedReader::BoundedReader(std::vector<std::uint8_t>&& bytes, std::string name, Failure failure) noexcept
    : owned_(std::move(bytes)), owns_(true), name_(std::move(name)), failure_(failure) {
    data_ = owned_.data();
    size_ = owned_.size();
}

// A moved vector keeps its buffer, so the view stays on the owned bytes.
BoundedReader::BoundedReader(BoundedReader&& other) noexcept
    : owned_(std::move(other.owned_)),
      owns_(other.owns_),
      data_(other.data_),
      size_(other.size_),
      position_(other.position_),
      name_(std::move(other.name_)),
      failure_(other.failure_) {
    other.data_ = nullptr;
    other.size_ = other.position_ = 0;
}

BoundedReader& BoundedReader::operator=(BoundedReader&& other) noexcept {
    if (this != &other) {
        owned_ = std::move(other.owned_);
        owns_ = other.owns_;
        data_ = other.data_;
        size_ = other.size_;
        position_ = other.position_;
        name_ = std::move(other.name_);
        failure_ = other.failure_;
        other.data_ = nullptr;
        other.size_ = other.position_ = 0;
    }
    return *this;
}

void BoundedReader::read(void* destination, std::uint64_t n) {
    const std::uint8_t* at = take(n);
    if (destination != nullptr && n != 0) std::memcpy(destination, at, n);
}

std::span<std::uint8_t> BoundedReader::writableBytes(std::uint64_t n) {
    if (!owns_) throw std::logic_error("BoundedReader::writableBytes on borrowed bytes");
    const std::uint8_t* at = take(n);
    return {owned_.data() + (at - data_), static_cast<std::size_t>(n)};
}

float BoundedReader::finiteF32le() {
    const std::uint64_t at = position_;
    const float value = std::bit_cast<float>(u32le());
    if (!std::isfinite(value)) fail({ByteFault::kNonFinite, at});
    return value;
}

BoundedReader BoundedReader::sub(std::uint64_t n) {
    const std::uint8_t* at = take(n);
    return BoundedReader({at, static_cast<std::size_t>(n)}, name_, failure_);
}

void BoundedReader::expectEnd() const {
    if (position_ != size_) fail({ByteFault::kTrailingBytes, position_, size_ - position_});
}

void BoundedReader::fail(const ByteFault& fault) const {
    if (failure_ != nullptr) failure_(*this, fault);
    // Reached only without a failure of the format's own, or when one returned.
    throw std::runtime_error(describe(*this, fault));
}

std::string describe(const BoundedReader& reader, const ByteFault& fault) {
    const std::string& name = reader.name();
    switch (fault.kind) {
        case ByteFault::kTruncated: return name + ": truncated at " + std::to_string(fault.position);
        case ByteFault::kCountPastEnd:
            return name + ": count " + std::to_string(fault.value) + " at " + std::to_string(fault.position) +
                   " passes the end";
        case ByteFault::kOverLimit:
            return name + ": count " + std::to_string(fault.value) + " at " + std::to_string(fault.position) +
                   " above " + std::to_string(fault.limit);
        case ByteFault::kOutOfRange: return name + ": position " + std::to_string(fault.value) + " out of range";
        case ByteFault::kTrailingBytes: return name + ": unexpected trailing bytes";
        case ByteFault::kNonFinite: return name + ": nonfinite float";
    }
    return name + ": bad data";
}

}  // namespace qv::core

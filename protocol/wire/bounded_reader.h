#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::core {

// The byte stream of the 3D asset readers: the same bounds discipline as the
// packet reader, but failures are plain runtime errors naming the file.
class BoundedReader {
public:
    BoundedReader(std::vector<std::uint8_t>&& bytes, std::string name) noexcept;

    // Copies n bytes to destination (a null destination skips them) or throws
    // std::runtime_error "<name>: truncated at <position>".
    void read(void* destination, std::uint64_t n);

    const std::string& name() const noexcept { return name_; }
    std::uint64_t position() const noexcept { return position_; }
    std::uint64_t size() const noexcept { return bytes_.size(); }
    void setPosition(std::uint64_t position) noexcept { position_ = position; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
    std::string name_;
};

}  // namespace qv::core

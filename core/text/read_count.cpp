#include "core/text/read_count.h"

#include "protocol/wire/bounded_reader.h"

#include <stdexcept>
#include <string>

namespace qv::core {

std::int32_t readCount(BoundedReader& reader, std::int32_t max) {
    const std::uint64_t offset = reader.position();
    std::uint8_t bytes[4];
    reader.read(bytes, sizeof bytes);
    const std::uint32_t raw = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    const auto count = static_cast<std::int32_t>(raw);
    if (count < 0 || count > max) {
        throw std::runtime_error(reader.name() + ": invalid count at " + std::to_string(offset) + ": " +
                                 std::to_string(count) + " (max " + std::to_string(max) + ")");
    }
    return count;
}

}  // namespace qv::core

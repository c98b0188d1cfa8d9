#include "core/text/read_count.h"

#include "core/bytes/bounded_reader.h"

#include <stdexcept>
#include <string>

namespace qv::core {

std::int32_t readCount(BoundedReader& reader, std::int32_t max) {
    const std::uint64_t offset = reader.position();
    const std::int32_t count = reader.i32le();
    if (count < 0 || count > max) {
        throw std::runtime_error(reader.name() + ": invalid count at " + std::to_string(offset) + ": " +
                                 std::to_string(count) + " (max " + std::to_string(max) + ")");
    }
    return count;
}

}  // namespace qv::core

#include "core/text/read_count.h"

#include "core/bytes/bounded_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qv::core::BoundedReader;
using qv::core::readCount;

std::string errorOf(BoundedReader& reader, std::int32_t max) {
    try {
        readCount(reader, max);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ReadCountTest, AcceptsCountsUpToTheMaximum) {
    BoundedReader reader({4, 0, 0, 0, 0, 0, 0, 0}, "mesh.bin");
    EXPECT_EQ(readCount(reader, 4), 4);
    EXPECT_EQ(readCount(reader, 0), 0);
    EXPECT_EQ(reader.position(), 8u);
}

TEST(ReadCountTest, RefusalNamesStreamOffsetCountAndMaximum) {
    BoundedReader reader({5, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1}, "mesh.bin");
    EXPECT_EQ(errorOf(reader, 4), "mesh.bin: invalid count at 0: 5 (max 4)");
    EXPECT_EQ(reader.position(), 4u);
    EXPECT_EQ(errorOf(reader, 4), "mesh.bin: invalid count at 4: -1 (max 4)");
    EXPECT_THROW(readCount(reader, 4), std::runtime_error);  // short stream
}

}  // namespace

#include "protocol/wire/bounded_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv::core {
namespace {

TEST(BoundedReader, ReadsAndSkips) {
    BoundedReader reader({1, 2, 3, 4, 5, 6}, "mesh.bin");
    std::uint8_t out[2] = {};
    reader.read(out, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    reader.read(nullptr, 3);
    EXPECT_EQ(reader.position(), 5u);
    reader.read(out, 1);
    EXPECT_EQ(out[0], 6);
}

TEST(BoundedReader, FailureNamesStreamAndPosition) {
    std::vector<std::uint8_t> bytes(12);
    BoundedReader reader(std::move(bytes), "terrain/a.tile");
    reader.read(nullptr, 10);
    std::uint8_t out[4];
    try {
        reader.read(out, 4);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "terrain/a.tile: truncated at 10");
    }
    reader.setPosition(20);
    EXPECT_THROW(reader.read(nullptr, 0), std::runtime_error);
}

}  // namespace
}  // namespace qv::core

#include "platform/pc/diagnostics/graphics_debug.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/support/temp_dir.h"

namespace pc {
namespace {

TEST(GraphicsDebug, SectionsAreAppendedWholeAndOverlongOnesRefused) {
    qv::testing::TempDir root;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&root, w] {
            for (int i = 0; i < 50; ++i) {
                graphicsDebugWrite(root.path().string(), "\n=== " + std::string(100, static_cast<char>('a' + w)) + " ===\n");
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(graphicsDebugWrite(root.path().string(), std::string(16385, 'x')));
    EXPECT_TRUE(graphicsDebugWrite(root.path().string(), std::string(16384, 'y')));
    std::ifstream in(root.path() / "graphics-debug.txt");
    std::string line;
    int sections = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == 'y') continue;
        ASSERT_EQ(line.size(), 108u);
        EXPECT_EQ(line.find_first_not_of(line[4], 4), 104u) << "sections interleaved";
        ++sections;
    }
    EXPECT_EQ(sections, 200);
    EXPECT_FALSE(graphicsDebugWrite(root.path().string() + "/missing", "x"));
}

TEST(GraphicsDebug, TimeStampAndPowerLineHaveTheirForms) {
    const std::string stamp = utcTimestamp();
    ASSERT_EQ(stamp.size(), 20u) << stamp;
    for (std::size_t i : {4u, 7u}) EXPECT_EQ(stamp[i], '-');
    EXPECT_EQ(stamp[10], 'T');
    EXPECT_EQ(stamp[13], ':');
    EXPECT_EQ(stamp[19], 'Z');
    const std::string power = powerStatusText();
    EXPECT_TRUE(power.rfind("power=ac", 0) == 0 || power.rfind("power=battery", 0) == 0 || power == "power=unknown")
        << power;
}

}  // namespace
}  // namespace pc

#include "patch/graphics_probe/child_main.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicsProbeChild, ClaimsOnlyProcessesStartedWithItsOption) {
    struct Case {
        std::vector<std::string> arguments;
        int result;
    };
    const Case cases[] = {
        {{}, -1},
        {{"LumoraQV"}, -1},
        {{"LumoraQV", "--crash-watch", "7", "1", "x"}, -1},
        {{"LumoraQV", "--graphics-probe-x", "0"}, -1},
        {{"LumoraQV", "--graphics-probe"}, 4},
        {{"LumoraQV", "--graphics-probe", "2"}, 4},
        {{"LumoraQV", "--data", "/d", "--graphics-probe", "1"}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::graphics_probe::childMain(c.arguments), c.result) << c.arguments.size();
}

}  // namespace

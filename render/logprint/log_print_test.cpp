#include "render/logprint/log_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support/log_capture.h"

namespace pcshell {
namespace {

TEST(LogPrint, WritesTagAndFormattedTextAsOneLineCutAt4095Characters) {
    qv::testing::LogCapture log;
    logPrint(4, "RiveDARozeviz", "SURFACE_READY generation=%d GL=%s", 2, "OpenGL ES");
    const std::string longText(5000, 'x');
    logPrint(4, "T", "%s", longText.c_str());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "RiveDARozeviz: SURFACE_READY generation=2 GL=OpenGL ES");
    EXPECT_EQ(log.lines()[1], "T: " + std::string(4095, 'x'));
}

TEST(LogPrint, ANullTagOrTextIsEmptyAndATrailingLineFeedStays) {
    qv::testing::LogCapture log;
    EXPECT_EQ(logPrint(3, nullptr, "ACTIVITY_DESTROYED"), 1);
    EXPECT_EQ(logWrite(6, "RiveDARozeviz", nullptr), 1);
    EXPECT_EQ(logWrite(4, "RiveDARozeviz", "FOCUS_LOST\n"), 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{": ACTIVITY_DESTROYED", "RiveDARozeviz: ", "RiveDARozeviz: FOCUS_LOST", ""}));
}

}  // namespace
}  // namespace pcshell

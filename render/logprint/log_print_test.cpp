#include "render/logprint/log_print.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace pcshell

#include "core/diag/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "testing/support/temp_dir.h"

namespace {

// The opener is a plain function, so the file it opens is named here.
std::string openerPath;
int openerCalls = 0;

std::FILE* openTestLog() {
    ++openerCalls;
    return openerPath.empty() ? nullptr : std::fopen(openerPath.c_str(), "w");
}

TEST(DebugLog, LogFileOpensOnceAndGetsWholeLinesFromManyThreads) {
    qv::testing::TempDir dir;
    openerPath = (dir / "pc-shell.log").string();
    openerCalls = 0;
    pc::setDebuggerOutput(false);
    pc::setLogFileOpener(&openTestLog);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) pc::debugLogf("LINE t=%d i=%d %s", t, i, std::string(200, 'x').c_str());
        });
    }
    for (auto& thread : threads) thread.join();
    pc::setLogFileOpener(nullptr);
    pc::setDebuggerOutput(true);

    EXPECT_EQ(openerCalls, 1);
    const std::string text = dir.read("pc-shell.log");
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("LINE t=", 0), 0u);
        EXPECT_EQ(line.size() - line.find(' ', line.find("i=")) - 1, 200u);
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 400u);
}

TEST(DebugLog, AFailedOpenIsTriedOnceAndNoOpenerWritesNoFile) {
    openerPath.clear();
    openerCalls = 0;
    pc::setDebuggerOutput(false);
    pc::debugLog("before any opener");
    EXPECT_EQ(openerCalls, 0);
    pc::setLogFileOpener(&openTestLog);
    pc::debugLog("first");
    pc::debugLog("second");
    pc::setLogFileOpener(nullptr);
    pc::setDebuggerOutput(true);
    EXPECT_EQ(openerCalls, 1);
}

// The process-wide counter makes the limit observable only once per process,
// so this test drives it past 64 and checks the number of lines that arrived.
TEST(ReportEmptyCallback, OnlyTheFirst64ReachTheSink) {
    std::vector<std::string> lines;
    qv::core::setDiagnosticsSink([&lines](const std::string& text) { lines.push_back(text); });
    const unsigned before = qv::core::emptyCallbackCount();
    for (int i = 0; i < 70; ++i) qv::core::reportEmptyCallback(i == 0 ? nullptr : "SceneBridgePort.copy.done");
    qv::core::setDiagnosticsSink({});

    EXPECT_EQ(qv::core::emptyCallbackCount(), before + 70);
    ASSERT_EQ(lines.size(), before >= 64 ? 0u : 64u - before);
    if (before == 0) {
        EXPECT_EQ(lines.front(), "boş std::function atlandı: ?");
        EXPECT_EQ(lines.back(), "boş std::function atlandı: SceneBridgePort.copy.done");
    }
}

TEST(ReportEmptyCallback, NoSinkIsHarmless) {
    qv::core::setDiagnosticsSink({});
    qv::core::reportEmptyCallback("Nothing.listens");
    SUCCEED();
}

}  // namespace

#include "platform/pc/gl_driver_crash/known_gl_driver_crash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The record of the known crash as the crash watcher writes it, with the
// exception line's ending chosen by the case.
std::string record(const std::string& exceptionLineEnd, const std::string& role = "role=game") {
    return "LumoraQV PC native crash record version=0.1.0 " + role + " pid=4242\r\n"
           "EXCEPTION 0xc0000005 at 0x7ff6 stage=11" + exceptionLineEnd +
           "access operation=read target=0x0000000000000000\r\n"
           "#00 libGLESv2.dll+0x212853 (no symbol)\r\n";
}

TEST(KnownGlDriverCrash, RecognisesOnlyTheWholePattern) {
    struct Case {
        const char* name;
        std::string text;
        bool known;
    };
    const Case cases[] = {
        {"CrLfLine", record("\r\n"), true},
        {"StageEndsTheText", "role=game access operation=read target=0x0000000000000000 "
                             "#00 libGLESv2.dll+0x212853 EXCEPTION 0xc0000005 stage=11", true},
        {"Empty", "", false},
        {"LfLine", record("\n"), true},
        {"LongerStage", record("0\r\n"), false},
        {"OtherStage", "LumoraQV role=game\nEXCEPTION 0xc0000005 stage=12\r\naccess operation=read "
                       "target=0x0000000000000000\n#00 libGLESv2.dll+0x212853 \n", false},
        {"StageOnALaterLine", "role=game EXCEPTION 0xc0000005\nstage=11\r\naccess operation=read "
                              "target=0x0000000000000000 #00 libGLESv2.dll+0x212853 ", false},
        {"LauncherRole", record("\r\n", "role=launcher"), false},
        {"OtherException", [] { std::string t = record("\r\n"); t.replace(t.find("c0000005"), 8, "c0000409"); return t; }(), false},
        {"WriteAccess", [] { std::string t = record("\r\n"); t.replace(t.find("=read"), 5, "=writ"); return t; }(), false},
        {"OtherOffset", [] { std::string t = record("\r\n"); t.replace(t.find("212853"), 6, "212854"); return t; }(), false},
        {"FrameWithoutTrailingBlank", [] { std::string t = record("\r\n"); t.replace(t.find("212853 "), 7, "212853\r"); return t; }(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(pcshell::isKnownGlDriverCrash(c.text), c.known) << c.name;
}

}  // namespace

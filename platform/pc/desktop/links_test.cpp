#include "platform/pc/desktop/links.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/pc/desktop/fake_programs.h"

namespace {

TEST(OpenUrl, OnlyHttpAndHttpsReachTheOpenerAsOneArgument) {
    pc::testing::FakePrograms programs;
    // Appends one line per run: the argument count and each argument in brackets.
    const std::string log = programs.file("opened.log");
    programs.add("xdg-open", "{ printf '%s' \"$#\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } >> '" + log +
                                 "'\ntouch '" + log + ".done'");

    for (const char* refused : {"", "HTTP://example.com", "Https://example.com", "ftp://example.com", "file:///etc/passwd",
                                "javascript:alert(1)", " https://example.com", "http:/example.com"}) {
        EXPECT_FALSE(pc::openUrl(refused)) << refused;
    }
    const std::string address = "https://example.com/a b?c=$(id)&d='e';f";
    EXPECT_TRUE(pc::openUrl(address));
    while (!std::filesystem::exists(log + ".done")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(programs.dir().read("opened.log"), "1 [" + address + "]\n");
}

TEST(OpenUrl, NoOpenerOnPathIsAFailure) {
    pc::testing::FakePrograms nothing(true);
    EXPECT_FALSE(pc::openUrl("https://example.com"));
}

}  // namespace

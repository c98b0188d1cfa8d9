#include "platform/pc/desktop/file_dialog.h"

#include <gtest/gtest.h>

#include "platform/pc/desktop/fake_programs.h"

namespace {

const std::string kFailed = "Dosya seçme ekranı açılamadı.";

// Any non-empty handle is a window for the dialog's owner check.
pc::WindowHandle someWindow() { return reinterpret_cast<pc::WindowHandle>(0x1000); }

TEST(ClanSymbolDialog, ChosenPathComesBackWithTheTitleAndFilterPassedWhole) {
    pc::testing::FakePrograms programs;
    const std::string log = programs.file("args.log");
    programs.add("zenity", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + log +
                               "'\necho '/home/player/Resimler/klan simgesi ğ.png'");
    const auto [path, error] = pc::chooseClanSymbolFile(someWindow());
    EXPECT_EQ(path, u"/home/player/Resimler/klan simgesi ğ.png");
    EXPECT_EQ(error, "");
    EXPECT_EQ(programs.dir().read("args.log"),
              "[--file-selection]\n[--title=Klan simgesi seç]\n"
              "[--file-filter=Simge dosyaları | *.png *.jpg *.jpeg *.bmp *.tga *.dxt *.ntf]\n");
}

TEST(ClanSymbolDialog, CancelAndFailures) {
    struct Case {
        const char* name;
        const char* script;  // nullptr: no zenity on PATH at all
        std::string error;
    };
    const Case cases[] = {
        {"Cancelled", "exit 1", ""},
        {"DialogError", "echo broken; exit 5", kFailed},
        {"NothingChosen", "exit 0", kFailed},
        {"PathLongerThanTheBuffer", "head -c 40000 /dev/zero | tr '\\000' a; echo", kFailed},
        {"NoZenity", nullptr, kFailed},
    };
    for (const Case& c : cases) {
        pc::testing::FakePrograms programs(c.script == nullptr);
        if (c.script != nullptr) programs.add("zenity", c.script);
        const auto [path, error] = pc::chooseClanSymbolFile(someWindow());
        EXPECT_EQ(path, u"") << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(ClanSymbolDialog, NoOwnerWindowShowsNoDialog) {
    pc::testing::FakePrograms programs;
    programs.add("zenity", "echo /tmp/x.png");
    const auto [path, error] = pc::chooseClanSymbolFile(nullptr);
    EXPECT_EQ(path, u"");
    EXPECT_EQ(error, kFailed);
}

}  // namespace

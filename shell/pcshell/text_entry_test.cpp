#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/desktop/clipboard.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/dialog_surface.h"
#include "shell/pcshell/field_surface.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_probe.h"
#include "testing/fonts/fonts.h"
#include "testing/support/log_capture.h"
#include "ui/toolkit/cairo/cairo_platform.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/embedded_field.h"
#include "ui/toolkit/paint.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kDown = 40;

// A host panel that draws nothing.
class ColourlessHost final : public qv::ui::Surface {
public:
    void onDraw(qv::ui::Canvas& /*canvas*/) override {}
};

qv::render::CairoPlatform& fonts() {
    static qv::render::CairoPlatform platform([](const std::string& n) { return qv::testing::installedFont(n); },
                                              [](const std::string& n) { return qv::testing::installedGameFont(n); });
    return platform;
}

std::string recorded(qv::ui::Surface& surface) {
    qv::ui::Canvas canvas(surface.width, surface.height);
    surface.draw(canvas);
    return std::string(canvas.commands.begin(), canvas.commands.end());
}

qv::ui::TouchEvent tap(std::int32_t action, float x, float y) {
    qv::ui::TouchEvent event;
    event.action = action;
    event.pointers.push_back({0, x, y, x, y});
    return event;
}

void typeText(TextTarget& target, const std::u32string& text) {
    for (const char32_t c : text) target.input(static_cast<std::uint32_t>(c));
}

// A shell with its drawing side on an offscreen window: dialogs and fields
// measure with the test fonts and the clipboard is SDL's.
struct TextEntryTest : ::testing::Test {
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        uiThreadRegistry().makeCallerOwner();
        std::string error;
        ASSERT_TRUE(pc::createMainWindow(u"LumoraQV[Loading] PID:0", 1280, 720, {}, error)) << error;
        shell = std::make_unique<PcShell>(ShellOptions{});
        ASSERT_TRUE(PcShellProbe::startDrawing(*shell, error)) << error;
    }
    void TearDown() override {
        shell.reset();
        uiThreadRegistry().clear();
        closeTestWindow();
    }
    DialogSurface& dialog(std::int32_t id) { return *PcShellProbe::dialog(*shell, id); }
    static void runTasks() { uiThreadRegistry().runDue(256); }

    std::unique_ptr<PcShell> shell;
    std::vector<std::string> calls;
};

TEST_F(TextEntryTest, AConfirmationAnswersThroughItsCallbacksOnly) {
    qv::ui::ConfirmRequest request;
    request.title = "Oyundan çık";
    request.confirmLabel = "Çık";
    request.cancelLabel = "Vazgeç";
    request.onConfirm = [&] { calls.push_back("confirm"); };
    request.onClose = [&] { calls.push_back("close"); };
    const std::int32_t first = shell->confirm(request);
    EXPECT_EQ(first, 1);
    DialogSurface& box = dialog(first);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), &box);
    EXPECT_TRUE(box.blocksKeysBelow);
    EXPECT_TRUE(box.topLayer);
    // 460 wide, 150 high, centred on 1280 x 720.
    EXPECT_EQ(box.width, 460);
    EXPECT_EQ(box.height, 150);
    EXPECT_EQ(box.x, 410);
    EXPECT_EQ(box.y, 285);
    // The confirm button: 110 wide, its right edge W - 130, top H - 50.
    box.onTouchEvent(tap(qv::ui::TouchEvent::kUp, 460 - 130 - 5, 150 - 30));
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "close"}));
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, first));
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);

    calls.clear();
    const std::int32_t second = shell->confirm(request);
    EXPECT_EQ(second, 2) << "ids only grow";
    dialog(second).input(kEscape);
    EXPECT_EQ(calls, std::vector<std::string>{"close"});

    calls.clear();
    const std::int32_t third = shell->confirm(request);
    shell->closeDialog(third);
    shell->closeDialog(third);
    EXPECT_TRUE(calls.empty()) << "onClose waits for the next task turn";
    EXPECT_FALSE(dialog(third).visible);
    runTasks();
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, third));
}

TEST_F(TextEntryTest, DialogLayoutFollowsItsPartsAndTheViewport) {
    struct Case {
        const char* name;
        bool input;
        int options;
        bool recipient;
        int viewportWidth;
        int width;
        int height;
    };
    const Case cases[] = {
        {"confirmation", false, 0, false, 1280, 460, 150},
        {"input", true, 0, false, 1280, 460, 190},
        {"input, one option", true, 1, false, 1280, 460, 190},
        {"input, choices and recipient", true, 3, true, 1280, 460, 284},
        {"narrow viewport", false, 0, false, 400, 368, 150},
    };
    for (const Case& c : cases) {
        DialogSurface box(&fonts(), 1.0f);
        box.inputMode = c.input;
        box.options.assign(static_cast<std::size_t>(c.options), "x");
        box.withRecipient = c.recipient;
        box.layout(c.viewportWidth, 720);
        EXPECT_EQ(box.width, c.width) << c.name;
        EXPECT_EQ(box.height, c.height) << c.name;
    }
    // Twice the scale: every length doubles.
    DialogSurface big(&fonts(), 2.0f);
    big.layout(1280, 720);
    EXPECT_EQ(big.width, 920);
    EXPECT_EQ(big.height, 300);
}

TEST_F(TextEntryTest, WithoutACancelLabelTheConfirmButtonMovesRightAndTheCancelPlaceIsDead) {
    qv::ui::ConfirmRequest request;
    request.onConfirm = [&] { calls.push_back("confirm"); };
    request.onClose = [&] { calls.push_back("close"); };
    const std::int32_t id = shell->confirm(request);
    DialogSurface& box = dialog(id);
    box.onTouchEvent(tap(qv::ui::TouchEvent::kUp, 460 - 130 - 5, 150 - 30));
    EXPECT_TRUE(calls.empty()) << "nothing where a cancel-less confirm button is not";
    box.onTouchEvent(tap(qv::ui::TouchEvent::kUp, 460 - 15, 150 - 30));
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "close"}));
}

TEST_F(TextEntryTest, AnInputDialogLimitsMasksAndValidates) {
    qv::ui::TextInputRequest request;
    request.maxLength = 3;
    request.password = true;
    std::vector<std::string> checked;
    request.validate = [&](std::int32_t, const std::string&, const std::string& text) {
        checked.push_back(text);
        return qv::ui::TextInputRequest::Verdict{text == "ab\xC3\xBC" ? -1 : 0, ""};
    };
    std::string done = "<none>";
    request.onDone = [&](std::string& text) { done = text; };
    const std::int32_t id = shell->openInput(request);
    DialogSurface& box = dialog(id);
    EXPECT_TRUE(box.inputMode);
    EXPECT_EQ(box.confirmLabel, "Tamam");
    typeText(box, U"ab");
    pc::setClipboardText("\xC3\xBC" "cd");
    EXPECT_TRUE(box.key(86, true, false));
    EXPECT_EQ(box.text, U"abü") << "the fourth character is not taken, pasted or typed";
    box.input('z');
    EXPECT_EQ(box.text, U"abü");
    const std::string picture = recorded(box);
    EXPECT_NE(picture.find("***|"), std::string::npos) << "one asterisk per code point";
    EXPECT_EQ(picture.find("ab"), std::string::npos);

    box.input(8);
    box.input('x');
    box.input(kEnter);
    EXPECT_EQ(checked, std::vector<std::string>{"abx"});
    EXPECT_TRUE(box.visible) << "code 0 keeps the dialog open";
    EXPECT_TRUE(box.error.empty());
    box.input(8);
    box.input(U'ü');
    box.input(kEnter);
    EXPECT_EQ(done, "abü");
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, id));
    EXPECT_TRUE(PcShellProbe::retiredDialogTextsEmpty(*shell)) << "the password is wiped once handed over";
}

TEST_F(TextEntryTest, EscapeCancelsThenEndsTheInputOnEveryPath) {
    for (const bool throughTheShell : {false, true}) {
        calls.clear();
        qv::ui::TextInputRequest request;
        request.text = "taslak";
        request.onCancel = [&] { calls.push_back("cancel"); };
        request.onDone = [&](std::string& text) { calls.push_back("done " + text); };
        const std::int32_t id = shell->openInput(request);
        if (throughTheShell) {
            shell->key(kEscape, true, false, false, false);
        } else {
            dialog(id).input(kEscape);
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "done taslak"})) << throughTheShell;
    }
}

TEST_F(TextEntryTest, RecipientAndChoices) {
    qv::ui::TextInputRequest request;
    request.withRecipient = true;
    request.options = {"bir", "iki", "üç"};
    request.option = 0;
    const std::int32_t id = shell->openInput(request);
    DialogSurface& box = dialog(id);
    EXPECT_EQ(box.focusIndex, 1) << "an empty recipient takes the caret first";
    typeText(box, U"Tarn");
    EXPECT_EQ(box.recipient, U"Tarn");
    EXPECT_TRUE(box.key(kTab, false, false));
    EXPECT_EQ(box.focusIndex, 0);
    EXPECT_TRUE(box.key(kTab, false, true)) << "Shift+Tab walks the choices";
    EXPECT_EQ(box.option, 2);
    const qv::ui::RectF row = {20, 76, static_cast<float>(box.width) - 20, 112};
    box.onTouchEvent(tap(qv::ui::TouchEvent::kUp, row.right - 5, row.top + 5));
    EXPECT_EQ(box.option, 0);
    box.onTouchEvent(tap(qv::ui::TouchEvent::kUp, row.left + 5, row.top + 5));
    EXPECT_EQ(box.option, 2);
    EXPECT_NE(recorded(box).find("◀  üç  ▶"), std::string::npos);

    box.recipientFixed = true;
    box.focusIndex = 0;
    const qv::ui::RectF recipient = box.recipientRect();
    box.onTouchEvent(tap(qv::ui::TouchEvent::kUp, recipient.left + 5, recipient.top + 5));
    EXPECT_EQ(box.focusIndex, 0) << "a fixed recipient never takes the caret";
}

TEST_F(TextEntryTest, DroppedDialogsRunNoCallback) {
    qv::ui::ConfirmRequest request;
    request.onClose = [&] { calls.push_back("close"); };
    const std::int32_t a = shell->confirm(request);
    const std::int32_t b = shell->confirm(request);
    PcShellProbe::dropDialogsSilently(*shell, {a, b, 99});
    runTasks();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, a));
    EXPECT_FALSE(PcShellProbe::hasDialog(*shell, b));
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);
}

TEST_F(TextEntryTest, FieldsShowTheirTextAsBulletsOrGroupedDigits) {
    FieldSurface grouped(&fonts(), "embedded");
    grouped.numeric = true;
    grouped.groupDigits = true;
    grouped.setText("1234567");
    EXPECT_EQ(grouped.displayText(7), "1.234.567");
    EXPECT_EQ(grouped.displayText(2), "1.2");

    FieldSurface masked(&fonts(), "password");
    masked.masked = true;
    masked.setText("a\xC3\xBC\xE2\x82\xAC");
    EXPECT_EQ(masked.displayText(3), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    showAt(masked, 0, 0, 200, 30);
    EXPECT_EQ(recorded(masked).find("\xE2\x82\xAC"), std::string::npos) << "the secret never reaches the draw list";
    // The caret goes by the bullets' widths.
    qv::ui::Paint paint(qv::ui::draw_list::kAntiAlias);
    paint.textSize = masked.textSize;
    const float oneBullet = fonts().measureText("\xE2\x80\xA2", paint);
    masked.onTouchEvent(tap(qv::ui::TouchEvent::kUp, 4 + oneBullet * 1.4f, 10));
    EXPECT_EQ(masked.caret, 1);
}

TEST_F(TextEntryTest, NumericFieldsTakeOnlyDigitsTypedOrPasted) {
    FieldSurface field(&fonts(), "embedded");
    field.numeric = true;
    field.maxLength = 5;
    pc::setClipboardText("12a4");
    EXPECT_TRUE(field.key(86, true, false));
    EXPECT_TRUE(field.text.empty()) << "a paste with a non-digit is dropped whole";
    pc::setClipboardText("1234");
    field.key(86, true, false);
    EXPECT_EQ(field.text, U"1234");
    typeText(field, U"x56");
    EXPECT_EQ(field.text, U"12345");

    FieldSurface plain(&fonts(), "embedded");
    pc::setClipboardText(std::string("a\tb\x01" "c", 5));
    plain.key(86, true, false);
    EXPECT_EQ(plain.text, U"abc") << "control characters are dropped";
}

TEST_F(TextEntryTest, SelectAllIsReplacedByTypingAndClearedByMoving) {
    FieldSurface field(&fonts(), "embedded");
    field.setText("eski");
    field.selectAll = true;
    field.input('y');
    EXPECT_EQ(field.text, U"y");
    field.setText("eski");
    field.selectAll = true;
    field.key(kLeft, false, false);
    EXPECT_FALSE(field.selectAll);
    EXPECT_EQ(field.text, U"eski");
    EXPECT_EQ(field.caret, 3);
    int changes = 0;
    field.onChange = [&] { ++changes; };
    field.key(46, false, false);  // Delete at the caret
    EXPECT_EQ(field.text, U"esk");
    field.key(46, false, false);  // at the end: nothing to delete
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(field.key(kEscape, false, false)) << "Escape without a handler is the shell's";
}

TEST_F(TextEntryTest, MultiLineFieldsWrapAndMoveBetweenLines) {
    FieldSurface field(&fonts(), "embedded");
    field.multiline = true;
    showAt(field, 0, 0, 68, 200);
    field.setText("kısa\nbiraz daha uzun satır\nson");
    field.caret = 2;
    field.key(kUp, false, false);
    EXPECT_EQ(field.caret, 2) << "Up on the first line stays on it";
    field.key(kDown, false, false);
    EXPECT_GT(field.layout.lines.size(), 3u) << "the long line wrapped";
    EXPECT_EQ(field.layout.lineOf(field.caret), 1);
    field.caret = static_cast<std::int32_t>(field.text.size());
    field.key(kDown, false, false);
    EXPECT_EQ(field.caret, static_cast<std::int32_t>(field.text.size())) << "Down on the last line stays on it";

    FieldSurface full(&fonts(), "embedded");
    full.multiline = true;
    full.maxLength = 10;
    full.setText("0123456789");
    full.input(kEnter);
    EXPECT_EQ(full.text, U"0123456789") << "a full field ignores Enter";
}

TEST_F(TextEntryTest, LoginFieldsMoveTheFocusAndSubmitOnlyWhenBothAreFilled) {
    qv::testing::LogCapture log;
    int submitted = 0;
    qv::ui::LoginUi& login = *PcShellProbe::loginUi(*shell);
    login.flowStage = 1;
    login.submitAccount = [&] { ++submitted; };
    shell->showField("account", {100, 100, 300, 130}, false, 14, -1, 0);
    shell->showField("password", {100, 140, 300, 170}, true, 14, -1, 0);
    shell->showField("account", {100, 100, 300, 130}, false, 14, -1, 0);
    FieldSurface* account = PcShellProbe::loginField(*shell, "account");
    FieldSurface* password = PcShellProbe::loginField(*shell, "password");
    std::vector<qv::ui::Surface*> order = shell->loginSurfaces();
    ASSERT_EQ(order.size(), 3u) << "the fields and the toast";
    EXPECT_EQ(order[0], password);
    EXPECT_EQ(order[1], account);

    account->onTouchEvent(tap(qv::ui::TouchEvent::kDown, 5, 5));
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), account);
    typeText(*account, U"tarn");
    account->input(kEnter);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), password) << "an empty password takes the focus";
    EXPECT_EQ(log.count("giriş: Enter"), 0);
    typeText(*password, U"gizli");
    password->input(kEnter);
    EXPECT_EQ(log.count("giriş: Enter (password) → Login"), 1);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(shell->fieldText("password"), "gizli");

    shell->hideField("password");
    EXPECT_EQ(shell->fieldText("password"), "");
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);
    EXPECT_EQ(shell->loginSurfaces().size(), 2u);
}

TEST_F(TextEntryTest, EmbeddedFieldsSitInTheirHostAndShowErrorsAsHints) {
    ColourlessHost host;
    showAt(host, 200, 100, 300, 200);
    host.topLayer = true;
    qv::ui::EmbeddedField style;
    style.x = 10;
    style.y = 20;
    style.width = 0;
    style.height = 24;
    style.text = "Tarn";
    style.autofocus = true;
    int submitted = 0;
    style.onSubmit = [&] { ++submitted; };
    shell->embedStyledField(&host, style);
    FieldSurface* field = PcShellProbe::embeddedField(*shell, &host);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->x, 210);
    EXPECT_EQ(field->y, 120);
    EXPECT_EQ(field->width, 1) << "a width of 0 becomes 1";
    EXPECT_TRUE(field->topLayer);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), field);
    EXPECT_EQ(shell->embeddedText(&host), "Tarn");

    field->key(kTab, false, false);  // Tab submits by default, and the focus goes
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);

    shell->showEmbeddedError(&host, "Ad geçersiz");
    EXPECT_EQ(field->hint, "Ad geçersiz");
    EXPECT_EQ(field->hintColor, 0xFFFF6060u);
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), field);
    EXPECT_TRUE(PcShellProbe::toast(*shell)->visible);

    shell->removeEmbeddedField(&host);
    EXPECT_EQ(shell->embeddedText(&host), "");
    EXPECT_EQ(PcShellProbe::focusedTarget(*shell), nullptr);
}

}  // namespace
}  // namespace pcshell

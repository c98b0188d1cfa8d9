// Step 1 of the login flow: the account form with its saved accounts, its
// commands, and the platform text fields placed over its entry widgets.
//
//   showAccount -> bindLumoraAccount -> placeField x2 -> remembered login
//   onAccountCommand (8 log in, 9 back, 10 settings, 11 remember, 12 web site,
//                     100-107 rows, 110-114 saved-account actions and pages)
//   authenticateAccount (form checks) -> startAuthentication (authentication.cpp)

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "core/text/text.h"
#include "ui/login/classic_launcher.h"
#include "ui/login/loading_screen.h"
#include "ui/login/login_screen.h"
#include "ui/login/native_layer.h"
#include "ui/studio/live_canvas.h"
#include "ui/studio/studio.h"
#include "ui/studio/studio_screen.h"
#include "ui/studio/studio_widget.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {
namespace {

constexpr const char* kAccountScreen = "lumora-login-account";
constexpr const char* kSavedAccountsScreen = "lumora-login-saved-accounts";
constexpr float kFormDesignWidth = 1024;
constexpr float kFormDesignHeight = 768;
constexpr std::int32_t kFormFitMode = 2;
constexpr std::uint32_t kFieldColour = 0xffedf0ee;
constexpr std::uint32_t kSelectedNameColour = 0xffffe476;
constexpr std::uint32_t kNameColour = 0xffffffff;
constexpr std::uint32_t kRowsPerPage = 8;
constexpr unsigned char kLowestPasswordByte = 33;
constexpr unsigned char kHighestPasswordByte = 126;

constexpr const char* kAccountId = "lumora.account";
constexpr const char* kPasswordId = "lumora.password";
constexpr const char* kRememberId = "lumora.remember";
constexpr const char* kStatusId = "lumora.status";
constexpr std::string_view kRowPrefix = "lumora.saved.row.";
constexpr std::string_view kNamePrefix = "lumora.saved.name.";
constexpr const char* kPrevId = "lumora.saved.prev";
constexpr const char* kNextId = "lumora.saved.next";
constexpr const char* kPageId = "lumora.saved.page";

enum Command : std::int32_t {
    kLogIn = 8,
    kBack = 9,
    kSettings = 10,
    kRemember = 11,
    kWebsite = 12,
    kFirstRow = 100,
    kLastRow = 107,
    kUseSelected = 110,
    kForgetAll = 111,
    kDeleteSelected = 112,
    kPreviousPage = 113,
    kNextPage = 114,
};

// The index after a row or name prefix, read as the authored screens'
// parser reads it: leading blanks and a sign allowed, digits up to the
// first other character; no digit, or a value beyond int, is an error with
// the parser's text.
std::int32_t parseIndex(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    long long value = 0;
    bool overflow = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) overflow = true;
    }
    if (i == digits) throw std::invalid_argument("invalid stoi argument");
    if (negative) value = -value;
    if (overflow || value > INT_MAX || value < INT_MIN) throw std::out_of_range("stoi argument out of range");
    return static_cast<std::int32_t>(value);
}

std::uint32_t pageCount(std::size_t saved) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((saved + kRowsPerPage - 1) / kRowsPerPage));
}

}  // namespace

LumoraAccountControls bindLumoraAccount(LoginNativeLayer& layer, const std::function<void(std::int32_t)>& onCommand) {
    LumoraAccountControls bound;
    const Studio::Screen& screen = layer.canvas().screen();
    for (const auto& [uid, widget] : screen.authored) {
        const bool entry = uid == kAccountId || uid == kPasswordId;
        if (widget->kind == "group" && !entry) continue;
        auto control = std::make_shared<NativeControl>();
        control->id = uid;
        control->fallbackRect = screen.rectOf(*widget, screen.designWidth, screen.designHeight);
        const bool row = uid.starts_with(kRowPrefix), name = uid.starts_with(kNamePrefix);
        if (entry) {
            control->kind = NativeControl::kEntry;
        } else if (uid == kRememberId) {
            control->kind = NativeControl::kToggle;
        } else if (row || uid == kPrevId || uid == kNextId || widget->kind == "button") {
            control->kind = NativeControl::kButton;
        } else if (widget->kind == "text" || name || uid == kStatusId || uid == kPageId) {
            control->kind = NativeControl::kText;
        } else {
            control->kind = NativeControl::kGraphic;
        }
        layer.appendControl(control);

        if (uid == kAccountId) {
            bound.account = control;
        } else if (uid == kPasswordId) {
            bound.password = control;
        } else if (uid == kStatusId) {
            bound.status = control;
        } else if (uid == kRememberId) {
            bound.remember = control;
        } else if (row || name) {
            const std::int32_t index = parseIndex(std::string_view(uid).substr((row ? kRowPrefix : kNamePrefix).size()));
            if (index >= 0 && index < static_cast<std::int32_t>(LumoraAccountControls::kRows))
                (row ? bound.rows : bound.names)[static_cast<std::size_t>(index)] = control;
        } else if (uid == kPrevId) {
            bound.prevButtons.push_back(control);
        } else if (uid == kNextId) {
            bound.nextButtons.push_back(control);
        } else if (uid == kPageId) {
            bound.pageLabel = control;
        }
        if (widget->actionCode == kUseSelected) bound.useSelected = control;
        if (widget->actionCode == kForgetAll) bound.forgetAll = control;
        if (widget->actionCode == kDeleteSelected) bound.deleteSelected = control;

        if (control == bound.remember) {
            control->onClick = [onCommand] { onCommand(kRemember); };
        } else if (control->kind == NativeControl::kButton && widget->actionCode != 0) {
            control->onClick = [onCommand, code = widget->actionCode] { onCommand(code); };
            bound.all.push_back(control);
        }
    }
    if (!bound.account || !bound.password || !bound.remember || !bound.status)
        throw StudioError("Lumora login controller binding missing");
    return bound;
}

void LoginScreen::showAccount() {
    if (step == kLauncher && !introReady) {
        if (introFailed) {
            stopIntro();
            ensureIntro();
        }
        // The form is built once the intro scene is up.
        afterIntro = [this] { showAccount(); };
        return;
    }
    if (holdForScene(kAccount, [this] { showAccount(); })) return;
    step = kAccount;
    clearStep();
    savedNames.clear();
    savedSelected = 0;
    savedPage = 0;
    if (env_.isPc()) {
        try {
            savedNames = callHost(host_.savedAccountNames, "LoginHost.savedAccountNames");
        } catch (const std::exception&) {
            callHost(host_.log, "LoginHost.log", std::string("Saved account list could not be opened"));
            savedNames.clear();
        }
    }
    const char* screenId = savedNames.empty() ? kAccountScreen : kSavedAccountsScreen;
    retire(std::move(accountLayer));
    accountLayer =
        std::make_unique<LoginNativeLayer>(*studio_, *platform_, screenId, kFormDesignWidth, kFormDesignHeight, kFormFitMode);
    accountLayer->authored = true;
    accountLayer->name = "LoginNativeLayer(account)";
    accountControls = bindLumoraAccount(*accountLayer, [this](std::int32_t command) { onAccountCommand(command); });
    accountField = accountControls.account;
    passwordField = accountControls.password;
    rememberToggle = accountControls.remember;
    statusLabel = accountControls.status;
    dimmedControls.insert(dimmedControls.end(), accountControls.all.begin(), accountControls.all.end());
    accountLayer->width = viewport_ != nullptr ? viewport_->width : 1;
    accountLayer->height = viewport_ != nullptr ? viewport_->height : 1;
    accountLayer->visible = true;
    accountLayer->dirty = true;

    platformFieldIds = {"account", "password"};
    accountFormShown = true;
    status.clear();
    const float textSize = static_cast<float>(accountLayer->width) / 1024.0f * 10.0f;
    placeField("account", *accountLayer, *accountField, false, textSize, kFieldColour, 0);
    placeField("password", *accountLayer, *passwordField, true, textSize, kFieldColour, 0);

    try {
        std::string account;
        core::SecretString password;
        if (callHost(host_.loadRememberedLogin, "LoginHost.loadRememberedLogin", account, password)) {
            callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("account"), account);
            callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("password"), password.view());
        }
    } catch (const std::exception&) {
        callHost(host_.forgetRememberedLogin, "LoginHost.forgetRememberedLogin");
        setStatus("Could not read the saved data; log in again.");
    }
    refreshSavedPage();
    callHost(host_.requestRedraw, "LoginHost.requestRedraw");
    if (afterAccount) {
        const std::function<void()> once = std::move(afterAccount);
        afterAccount = nullptr;
        pendingSelectGrant.reset();  // the return holds it, unwiped
        once();
    }
}

void LoginScreen::refreshSavedPage() {
    const LumoraAccountControls& c = accountControls;
    const std::size_t count = savedNames.size();
    for (std::uint32_t i = 0; i < LumoraAccountControls::kRows; ++i) {
        const std::size_t k = static_cast<std::size_t>(savedPage) * kRowsPerPage + i;
        const bool shown = k < count;
        if (const auto& row = c.rows[i]) {
            row->visible = shown;
            row->enabled = shown && !busy;
            row->selected = shown && k == savedSelected;
        }
        if (const auto& name = c.names[i]) {
            name->visible = shown;
            name->text = shown ? savedNames[k] : std::string();
            name->color = static_cast<std::int32_t>(shown && k == savedSelected ? kSelectedNameColour : kNameColour);
            name->hasColor = true;
        }
    }
    const std::uint32_t pages = pageCount(count);
    if (c.pageLabel) c.pageLabel->text = std::to_string(savedPage + 1) + " / " + std::to_string(pages);
    for (const auto& b : c.prevButtons) b->enabled = !busy && savedPage > 0;
    for (const auto& b : c.nextButtons) b->enabled = !busy && savedPage + 1 < pages;
    for (const auto& action : {c.useSelected, c.forgetAll, c.deleteSelected}) {
        if (action) action->enabled = !busy && count > 0;
    }
    if (accountLayer) accountLayer->dirty = true;
}

void LoginScreen::chooseSavedAccount(std::uint32_t index) {
    if (index >= savedNames.size() || busy || step != kAccount) return;
    std::string account;
    core::SecretString password;
    try {
        if (callHost(host_.loadSavedAccount, "LoginHost.loadSavedAccount", savedNames[index], account, password)) {
            callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("account"), account);
            callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("password"), password.view());
            savedSelected = index;
            if (rememberToggle) rememberToggle->toggled = true;
            refreshSavedPage();
        } else {
            setStatus("The saved account is no longer available.");
        }
    } catch (const std::exception&) {
        setStatus("Could not open the saved account. Enter your details again.");
    }
}

void LoginScreen::rebuildAccountLater() {
    const int generation = operationGeneration;
    postDelayed(
        [this, generation] {
            if (active && step == kAccount && !busy && operationGeneration == generation) showAccount();
        },
        0);
}

void LoginScreen::onAccountCommand(std::int32_t command) {
    if (busy) return;
    const bool pc = !callHost(host_.usesNativeUi, "LoginHost.usesNativeUi");
    switch (command) {
        case kLogIn: authenticateAccount(); return;
        case kBack:
            dismissOverlays();
            if (pc) {
                continueStartup();
                probe(false);
            } else {
                callHost(host_.exitFromLauncher, "LoginHost.exitFromLauncher");
            }
            return;
        case kSettings: callHost(host_.showSettings, "LoginHost.showSettings"); return;
        case kRemember: {
            if (rememberToggle && rememberToggle->toggled) return;
            try {
                if (env_.isPc()) {
                    const std::string account =
                        core::text::trim(callHost(host_.fieldText, "LoginHost.fieldText", std::string("account")));
                    callHost(host_.removeSavedAccount, "LoginHost.removeSavedAccount", account);
                }
                callHost(host_.forgetRememberedLogin, "LoginHost.forgetRememberedLogin");
                if (env_.isPc()) {
                    savedNames = callHost(host_.savedAccountNames, "LoginHost.savedAccountNames");
                    const std::uint32_t count = static_cast<std::uint32_t>(savedNames.size());
                    savedSelected = count == 0 ? 0 : std::min(savedSelected, count - 1);
                    savedPage = count == 0 ? 0 : std::min(savedPage, (count - 1) / kRowsPerPage);
                    refreshSavedPage();
                }
            } catch (const std::exception&) {
                setStatus("Could not remove the saved account.");
            }
            return;
        }
        case kWebsite: openWebsite(); return;
        case kUseSelected: chooseSavedAccount(savedSelected); return;
        case kForgetAll:
            try {
                callHost(host_.clearSavedAccounts, "LoginHost.clearSavedAccounts");
                callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("account"), std::string());
                callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("password"), std::string());
                rebuildAccountLater();
            } catch (const std::exception&) {
                setStatus("Could not update the saved account list.");
            }
            return;
        case kDeleteSelected:
            try {
                if (savedSelected < savedNames.size())
                    callHost(host_.removeSavedAccount, "LoginHost.removeSavedAccount", savedNames[savedSelected]);
                callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("password"), std::string());
                rebuildAccountLater();
            } catch (const std::exception&) {
                setStatus("Could not update the saved account list.");
            }
            return;
        case kPreviousPage:
            if (savedPage > 0) {
                --savedPage;
                refreshSavedPage();
            }
            return;
        case kNextPage:
            if (savedPage + 1 < pageCount(savedNames.size())) {
                ++savedPage;
                refreshSavedPage();
            }
            return;
        default:
            if (command >= kFirstRow && command <= kLastRow)
                chooseSavedAccount(savedPage * kRowsPerPage + static_cast<std::uint32_t>(command - kFirstRow));
            return;
    }
}

void LoginScreen::authenticateAccount() {
    const std::string account = core::text::trim(callHost(host_.fieldText, "LoginHost.fieldText", std::string("account")));
    const bool remember = rememberToggle && rememberToggle->toggled;
    auto password = std::make_shared<core::SecretString>(
        callHost(host_.fieldText, "LoginHost.fieldText", std::string("password")));
    if (account.empty() || password->empty()) {
        setStatus("Enter your account name and password.");
        return;
    }
    for (const char c : password->view()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kLowestPasswordByte || byte > kHighestPasswordByte) {
            password->clear();
            setStatus("Şifrede Türkçe karakter ve boşluk kullanılamaz.");
            return;
        }
    }
    // The password leaves the platform box for the login's own copies.
    callHost(host_.setFieldText, "LoginHost.setFieldText", std::string("password"), std::string());
    const core::SecretString rememberCopy = remember ? *password : core::SecretString();
    const std::string statusText = callHost(host_.capsLockOn, "LoginHost.capsLockOn")
                                       ? "Verifying your account… (Warning: Caps Lock is on)"
                                       : "Hesabın doğrulanıyor…";
    startAuthentication(statusText, account, std::move(*password), remember, rememberCopy);
}

void LoginScreen::placeField(const std::string& fieldName, LoginNativeLayer& layer, const NativeControl& widget,
                             bool masked, float textSize, std::uint32_t colour, std::int32_t maxLength) {
    layer.layoutScale();
    RectF rect = layer.pixelRect(widget);
    rect = {rect.left + static_cast<float>(layer.x), rect.top + static_cast<float>(layer.y),
            rect.right + static_cast<float>(layer.x), rect.bottom + static_cast<float>(layer.y)};
    if (!widget.visible || !layer.isWidgetShown(widget)) rect = {};
    const Studio::Screen& screen = layer.canvas().screen();
    const Studio::Widget* w = screen.find(widget.id);
    if (w == nullptr) {
        callHost(host_.showField, "LoginHost.showField", fieldName, rect, masked, textSize,
                 static_cast<std::int32_t>(colour), maxLength);
        return;
    }
    // The widget's own look when it has one; the caller's size and colour otherwise.
    const RectF design = screen.rectOf(*w, screen.designWidth, screen.designHeight);
    const float sx = (rect.right - rect.left) / std::max(1.0f, design.width());
    const float sy = (rect.bottom - rect.top) / std::max(1.0f, design.height());
    EmbeddedField style;
    style.font = EmbeddedField::Font{w->font, w->fontWeight == "bold"};
    style.textSize = w->json.find("fontSize") != nullptr ? w->fontSize * std::min(sx, sy) : textSize;
    style.textColor = w->json.find("color") != nullptr ? w->colour : colour;
    style.hAlign = w->textAlign;
    style.vAlign = w->textVertical;
    style.masked = masked;
    style.maxLength = maxLength;
    if (w->textRect[2] > 0 && w->textRect[3] > 0) {
        style.frame = RectF(w->textRect[0] * sx, w->textRect[1] * sy, (w->textRect[0] + w->textRect[2]) * sx,
                            (w->textRect[1] + w->textRect[3]) * sy);
    }
    callHost(host_.showField, "LoginHost.showField", fieldName, rect, masked, style.textSize,
             static_cast<std::int32_t>(style.textColor), maxLength);
    callHost(host_.styleField, "LoginHost.styleField", fieldName, style);
}

void LoginScreen::relayout() {
    const std::int32_t w = viewport_ != nullptr ? viewport_->width : 1;
    const std::int32_t h = viewport_ != nullptr ? viewport_->height : 1;
    if (launcher && (launcher->width != w || launcher->height != h)) {
        launcher->width = w;
        launcher->height = h;
        launcher->dirty = true;
    }
    if (accountLayer && accountField && passwordField) {
        accountLayer->width = w;
        accountLayer->height = h;
        accountLayer->dirty = true;
        const float textSize = static_cast<float>(w) * 14.0f / 1024.0f;
        placeField("account", *accountLayer, *accountField, false, textSize, kFieldColour, 0);
        placeField("password", *accountLayer, *passwordField, true, textSize, kFieldColour, 0);
    }
    if (loadingScreen && (loadingScreen->width != w || loadingScreen->height != h)) {
        loadingScreen->width = w;
        loadingScreen->height = h;
        loadingScreen->dirty = true;
    }
}

}  // namespace qv::ui

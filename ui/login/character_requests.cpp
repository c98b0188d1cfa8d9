#include "ui/login/character_requests.h"

#include "protocol/login/account_grant.h"
#include "protocol/net/operation.h"
#include "world/session/world_session.h"

namespace qv::core::login {
namespace {

using ui::LoginScreen;

constexpr const char* kCheckResult = " Reopen the character list to check the result.";

}  // namespace

void characterIo(LoginScreen& screen, CharacterRequest request, std::function<void()> done) {
    const int generation = ++screen.operationGeneration;
    screen.setBusy(true);
    screen.setStatus("Waiting for the server reply…");
    LoginScreen* target = &screen;
    screen.env().threads.background([target, poster = posterOf(screen), operation = screen.operation, generation,
                                  request = std::move(request), done = std::move(done)] {
        try {
            std::string refusal = request();
            poster.post([target, generation, refusal = std::move(refusal), done] {
                if (!isCurrent(*target, generation)) return;
                target->setBusy(false);
                if (!refusal.empty()) target->setStatus(refusal);
                else if (done) done();
            });
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (operation) operation->cancel();
            poster.post([target, generation, failure] {
                if (!isCurrent(*target, generation)) return;
                target->session.reset();
                target->showAccount();
                target->setStatus(LoginScreen::describeLoginError(failure, ui::callHost(target->host().maintenanceLanguage,
                                                                                        "LoginHost.maintenanceLanguage")) +
                                  kCheckResult);
            });
        }
    });
}

std::string creationRefusalText(int code) {
    switch (code) {
        case 1: return "Kalan başlangıç puanlarını dağıt.";
        case 2: return "Karakter yuvası dolu.";
        case 3: return "Irk, sınıf veya başlangıç puanları geçersiz.";
        default: return "Karakter oluşturulamadı (kod " + std::to_string(code) + ").";
    }
}

void createCharacter(LoginScreen& screen) {
    LoginScreen* target = &screen;
    auto request = [session = screen.session, draft = screen.draft, create = screen.characterRequests.createCharacter]() {
        if (!session || !draft) return std::string("Session closed.");
        if (!create) throw std::bad_function_call();
        const int code = create(*session, draft->slot, *draft);
        return code != 0 ? creationRefusalText(code) : std::string();
    };
    characterIo(screen, request, [target] {
        target->draft.reset();
        target->showCharacters();
    });
}

void chooseNation(LoginScreen& screen, int nation) {
    LoginScreen* target = &screen;
    auto request = [session = screen.session, send = screen.characterRequests.sendNationChoice, nation]() {
        if (session) {
            if (!send) throw std::bad_function_call();
            send(*session, nation);
        }
        return std::string();
    };
    characterIo(screen, request, [target] {
        target->selectedIndex = 0;
        target->showCharacters();
    });
}

void autoConfirmNation(LoginScreen& screen, int nation, std::atomic<bool>& once,
                       const std::shared_ptr<WorldSession>& session, const std::shared_ptr<net::Operation>& operation,
                       int generation) {
    if (!screen.aliveToken()->load() || !screen.active || screen.busy || screen.step != LoginScreen::kNation ||
        !screen.nationPanelReady || screen.session != session || screen.operation != operation ||
        screen.operationGeneration != generation || !session || session->characters().nation != 0)
        return;
    if (once.exchange(true)) return;
    chooseNation(screen, nation);
}

void confirmLoginNotice(LoginScreen& screen) {
    LoginScreen* target = &screen;
    const int generation = screen.operationGeneration;
    std::weak_ptr<net::AccountGrant> noticeGrant = screen.grant;
    screen.post([target, generation, noticeGrant] {
        if (!isCurrent(*target, generation) || target->step != LoginScreen::kNotice || !target->grant) return;
        if (noticeGrant.lock() != target->grant) return;
        target->log("Login Notice confirmed");
        target->showServers();
    });
}

bool confirmNoticeLayer(LoginScreen& screen) { return screen.noticeLayer.confirm(); }

}  // namespace qv::core::login

#include "ui/login/scene_hosts.h"

#include <utility>

namespace qv::ui {

IntroView::IntroView(IntroViewHost viewHost) : host(std::move(viewHost)) {}
IntroView::~IntroView() = default;

ThroneView::ThroneView(ThroneHost viewHost, std::string viewName, std::function<void(bool)> onDone)
    : host(std::move(viewHost)),
      name(std::move(viewName)),
      done(std::move(onDone)),
      mailbox(std::make_shared<Mailbox>()),
      alive(std::make_shared<std::atomic<bool>>(true)) {}

ThroneView::~ThroneView() {
    alive->store(false);
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (requestCancel_) requestCancel_->store(true);
    }
    std::function<void()> dropped;
    {
        std::lock_guard<std::mutex> hold(mailbox->mutex);
        dropped = std::move(mailbox->callback);
        mailbox->callback = nullptr;
    }
}

}  // namespace qv::ui

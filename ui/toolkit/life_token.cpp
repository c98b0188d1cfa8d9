#include "ui/toolkit/life_token.h"

#include <memory>
#include <utility>

namespace qv::ui {

LifeToken::LifeToken() : alive_(std::make_shared<std::atomic<bool>>(true)) {}

LifeToken::~LifeToken() { alive_->store(false); }

std::function<void()> LifeToken::guard(std::function<void()> fn) const { return core::guarded(alive_, std::move(fn)); }

}  // namespace qv::ui

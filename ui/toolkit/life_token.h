#pragma once

#include <functional>

#include "core/guarded/guarded.h"

namespace qv::ui {

// Says whether a UI object still lives. Work handed out through `guard`
// does nothing once the owner, and with it the token, is gone.
class LifeToken {
public:
    LifeToken();
    ~LifeToken();
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    std::function<void()> guard(std::function<void()> fn) const;
    const core::AliveFlag& flag() const noexcept { return alive_; }

private:
    core::AliveFlag alive_;
};

}  // namespace qv::ui

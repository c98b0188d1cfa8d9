#include "ui/toolkit/ui_env.h"

#include <utility>

namespace qv::ui {

UiThreads::UiThreads()
    : background([](Job) {}),
      post([](Job) {}),
      postDelayed([](Job, std::int32_t) -> std::int32_t { return 0; }),
      cancel([](std::int32_t) {}) {}

UiEnv::UiEnv()
    : toast([](const std::string&) {}),
      noArgAction([] {}),
      clockMs([]() -> std::int64_t { return 0; }),
      programFolder([] { return std::string(); }),
      chooseClanSymbol([](std::weak_ptr<void>, ClanSymbolDone) {}) {}

bool UiEnv::isPc() const { return platformName == "pc"; }

}  // namespace qv::ui

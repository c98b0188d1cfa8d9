#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ui/toolkit/surface.h"

namespace qv::ui {

// What a world-entry loading screen shares with the world that takes it
// over: the progress target in percent and the text under the bar. Guarded
// by its own mutex (the world login's progress arrives from the UI thread,
// the world reads it from its own side).
struct LoadingState {
    std::mutex mutex;
    std::int32_t progressTarget = 0;  // guarded by mutex
    std::string text;                 // guarded by mutex
};

// The loading screen between the character selection and the world. This
// is its least form: the shared state, the progress label and a plain
// drawing; the iris, tips and transitions come with the world entry.
class LoadingScreen : public Surface {
public:
    using State = LoadingState;

    LoadingScreen();
    void onDraw(Canvas& canvas) override;

    // Raises the progress target to at least `floorPercent` and shows the text.
    void showProgress(std::int32_t floorPercent, const std::string& text);
    // Sizes the screen to the viewport; `returnToLogin` becomes the tap action.
    void place(std::int32_t viewportWidth, std::int32_t viewportHeight, std::function<void()> returnToLogin);

    std::shared_ptr<State> state = std::make_shared<State>();
    std::function<void()> tapAction;
    // The progress target the screen last took over from the state.
    std::int32_t shownTarget = 0;
};

}  // namespace qv::ui

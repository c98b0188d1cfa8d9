#include "ui/studio/ui_studio_preview.h"

#include <utility>

namespace qv::ui {

UiStudioPreview::UiStudioPreview(UiStudioPreviewHost previewHost) : host(std::move(previewHost)) {}

UiStudioPreview::~UiStudioPreview() {
    alive->store(false);
    {
        std::lock_guard<std::mutex> hold(mutex);
        stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

}  // namespace qv::ui

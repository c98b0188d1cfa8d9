#include "shell/textfields/text_field_registry.h"

#include <algorithm>
#include <utility>

#include "core/diag/log.h"

namespace pcshell {

void TextFieldRegistry::add(const void* field, const void* owner, std::function<void()> deactivate) {
    fields_.push_back(Entry{field, owner, std::move(deactivate)});
}

void TextFieldRegistry::activate(const void* field) { active_ = field; }

void TextFieldRegistry::removeOwner(const void* owner) {
    const auto activeEntry = std::find_if(fields_.begin(), fields_.end(), [&](const Entry& entry) {
        return entry.owner == owner && entry.field == active_;
    });
    if (active_ != nullptr && activeEntry != fields_.end()) {
        active_ = nullptr;
        // Moved out first: the field may register or remove fields while it
        // lets go of the input.
        auto deactivate = std::move(activeEntry->deactivate);
        if (deactivate) {
            deactivate();
        } else {
            qv::core::reportEmptyCallback("TextFieldRegistry deactivate");
        }
    }
    std::erase_if(fields_, [&](const Entry& entry) { return entry.owner == owner; });
}

}  // namespace pcshell

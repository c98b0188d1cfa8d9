#pragma once

#include <functional>
#include <vector>

namespace pcshell {

// The text fields of the shell's surfaces that can take keyboard input, each
// with the surface that owns it, and the one that has the input now. Used on
// the UI thread only.
class TextFieldRegistry {
public:
    // `deactivate` takes the input away from the field.
    void add(const void* field, const void* owner, std::function<void()> deactivate);
    void activate(const void* field);
    const void* active() const noexcept { return active_; }
    std::size_t size() const noexcept { return fields_.size(); }

    // Forgets every field of the owner; an active one among them is
    // deactivated first.
    void removeOwner(const void* owner);

private:
    struct Entry {
        const void* field = nullptr;
        const void* owner = nullptr;
        std::function<void()> deactivate;
    };

    std::vector<Entry> fields_;
    const void* active_ = nullptr;
};

}  // namespace pcshell

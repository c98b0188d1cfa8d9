#pragma once

// Authored widgets and screens built from JSON text, for tests.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "core/json/reader.h"
#include "ui/studio/studio_screen.h"

namespace qv::ui::testing {

// The text of what `f` throws, or "(no error)".
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// A widget from its JSON object; every action name maps to its own number
// after a colon ("btn:3" is action code 3), the empty action to 0, and the
// bindings "" and "b".
inline Studio::Widget widgetOf(const std::string& object, const std::string& actions = R"({"": 0})") {
    return Studio::Widget(core::json::parseText(object), core::json::parseText(actions),
                          core::json::parseText(R"(["", "b"])"), nullptr);
}

// A screen "test" of the given design size from a JSON array of widgets.
inline std::shared_ptr<Studio::Screen> screenOf(const std::string& widgets, float width = 100, float height = 100,
                                                const std::string& texts = "{}",
                                                const std::string& contractExtra = "") {
    const std::string layout = R"({"schemaVersion": 1, "screen": "test", "viewport": [)" + std::to_string(width) +
                               ", " + std::to_string(height) + R"(], "widgets": )" + widgets + "}";
    const std::string contract =
        R"({"actions": {"": 0, "a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": 5}, "bindings": ["", "b"])" + contractExtra +
        "}";
    return std::make_shared<Studio::Screen>("test", core::json::parseText(layout), core::json::parseText(texts),
                                            core::json::parseText(contract), "pc");
}

}  // namespace qv::ui::testing

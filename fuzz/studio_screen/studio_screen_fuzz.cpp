#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/json/error.h"
#include "core/json/reader.h"
#include "ui/studio/studio_screen.h"

// Any bytes as a screen layout: built and laid out, or refused with
// StudioError or JsonError; nothing else may come out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qv::core::json::Value texts = qv::core::json::parseText(R"({"t": "{a} {b}", "u": "x"})");
    static const qv::core::json::Value contract = qv::core::json::parseText(
        R"({"actions": {"": 0, "go": 1}, "bindings": ["", "b"], "legacyDefaults": {"w": {"shape": {}, "sprite": {}}},
            "sourceCaptionLayers": {}})");
    try {
        const qv::core::json::Value layout =
            qv::core::json::parseText(std::string(reinterpret_cast<const char*>(data), size));
        const qv::ui::Studio::Screen screen("s", layout, texts, contract, "pc");
        for (const auto& w : screen.byZ) {
            screen.rectOf(*w, screen.designWidth * 2, screen.designHeight);
            screen.clipToWidget(*w, {0, 0, 10, 10});
            screen.textWithArgs(w->uid, "hover", {"a", "{b}", "b", "1"});
        }
        screen.customAt(1, 1);
    } catch (const qv::ui::StudioError&) {
    } catch (const qv::core::json::JsonError&) {
    }
    return 0;
}

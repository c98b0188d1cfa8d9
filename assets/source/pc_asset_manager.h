#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/jni/jni_object.h"

// The phone-style asset manager the shell hands to the native world: the
// folders of a development build, or the reader of the game data pack. Built
// once by the shell, shared read-only afterwards. It is one of the phone
// platform's objects, so natives receive it as their object argument.
struct PcAssetManagerObject final : _jobject {
    // Searched first to last, the same roots as the shell's layered source.
    std::vector<std::string> roots;
    // Set only when the game runs from packs; then it answers instead of the
    // roots: fills the text and returns true, or returns false when the pack
    // has no such entry (a broken entry is logged by the shell and counts as
    // missing).
    std::function<bool(const std::string& path, std::string& out)> packReader;
};

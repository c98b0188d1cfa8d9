#include "patch/graphics_probe/child_main.h"

#include <algorithm>

namespace pc::graphics_probe {
namespace {

constexpr const char* kModeOption = "--graphics-probe";
constexpr int kNotThisMode = -1;
constexpr int kUnusable = 4;

}  // namespace

int childMain(const std::vector<std::string>& arguments) {
    const auto option = std::find(arguments.begin(), arguments.end(), kModeOption);
    if (option == arguments.end()) return kNotThisMode;
    const auto backend = option + 1;
    if (backend == arguments.end() || (*backend != "0" && *backend != "1")) return kUnusable;
    return kUnusable;  // no shared block to measure into yet
}

}  // namespace pc::graphics_probe

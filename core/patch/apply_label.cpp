#include "core/patch/apply_label.h"

#include <array>
#include <string_view>

namespace qv::core {
namespace {

// Marks of a text that names a file: a path separator or a known extension.
constexpr std::array<std::string_view, 13> kFileMarks = {"/",     "\\",   ".pak", ".exe", ".dll", ".json", ".bin",
                                                         ".zip", ".gz",  ".apk", ".png", ".ntf", ".tbl"};

struct Rule {
    std::string_view turkish;
    std::string_view english;
    const char* label;
};
// The first matching rule labels a text about a file.
constexpr std::array<Rule, 3> kFileRules = {{
    {"scanning", "checking", "Scanning client files…"},
    {"indiriliyor", "downloading", "Downloading update…"},
    {"doğrulanıyor", "verifying", "Verifying update…"},
}};

bool has(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

}  // namespace

std::string patchApplyLabel(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (has(folded, "uygulanıyor") || has(folded, "applying")) return "Applying update…";
    if (has(folded, "hazırlanıyor") || has(folded, "preparing")) return "Preparing update…";
    bool namesFile = false;
    for (std::string_view mark : kFileMarks) namesFile = namesFile || has(folded, mark);
    if (!namesFile) return text;
    for (const Rule& rule : kFileRules) {
        if (has(folded, rule.turkish) || has(folded, rule.english)) return rule.label;
    }
    return "Preparing update…";
}

}  // namespace qv::core

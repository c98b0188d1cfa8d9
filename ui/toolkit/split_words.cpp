#include "ui/toolkit/split_words.h"

namespace qv::ui {

namespace {
bool separator(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }
}  // namespace

std::vector<std::u16string> splitWords(const std::u16string& text) {
    if (text.empty()) return {std::u16string()};
    std::vector<std::u16string> words;
    std::u16string word;
    std::size_t i = 0;
    while (i < text.size()) {
        if (separator(text[i])) {
            words.push_back(word);
            word.clear();
            while (i < text.size() && separator(text[i])) ++i;
        } else {
            word.push_back(text[i++]);
        }
    }
    words.push_back(word);
    while (!words.empty() && words.back().empty()) words.pop_back();
    return words;
}

}  // namespace qv::ui

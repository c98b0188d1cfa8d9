#pragma once

#include "prefs/store/preference_value.h"

#include <map>
#include <string>
#include <string_view>

// One preference section as a text file: a line per key, in ascending byte
// order of the key, of the form key TAB type-letter TAB value LF, where the
// letters are i (int32), l (int64), f (float), b (bool) and s (string).
// Backslash, TAB, LF and CR in keys and values are escaped with a backslash.
namespace pcshell {

using PreferenceSection = std::map<std::string, qv::ui::PreferenceValue>;

// The section's file name: every byte but ASCII letters, digits, '-' and '.'
// becomes '_' ("a/b" and "a b" both live in "a_b.tsv"), then ".tsv".
std::string sectionFileName(std::string_view section);

std::string escapeField(std::string_view bytes);
// A backslash before any byte yields that byte (t, n, r give TAB, LF, CR);
// a backslash at the end stays.
std::string unescapeField(std::string_view bytes);

// The file text of a section. Floats are written with nine significant
// digits, which bring back the same float; numbers never follow the
// process locale, so a file reads the same under every locale.
std::string serializeSection(const PreferenceSection& values);

// Adds what the file text holds to the section. Tolerant: a line that cannot
// be used (no two TABs, an unknown type, a number that does not fit) is
// skipped and leaves whatever an earlier line gave its key; it never fails.
void parseSection(std::string_view text, PreferenceSection& values);

}  // namespace pcshell

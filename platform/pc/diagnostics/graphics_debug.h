#pragma once

#include <string>

// The graphics diagnostics file and the small texts its sections carry.
namespace pc {

// Appends the text to `dataRoot` + "/graphics-debug.txt" under an advisory
// lock on the file (the named mutex of the Windows program), so that the
// launcher, the game and the probe never interleave their sections. False
// when the text is 16385 bytes or longer or the file cannot be written.
bool graphicsDebugWrite(const std::string& dataRoot, const std::string& text);

// The current UTC time as "YYYY-MM-DDThh:mm:ssZ".
std::string utcTimestamp();

// One line on the machine's power supply, from the kernel's power-supply
// classes: "power=ac" or "power=battery", and the first battery's charge
// ("battery=73%") when there is one; "power=unknown" without any supply.
std::string powerStatusText();

}  // namespace pc

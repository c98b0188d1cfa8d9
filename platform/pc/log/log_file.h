#pragma once

#include <cstdio>
#include <string>

// The log file of the process: the local data folder + "/" + log name + ".log",
// with the previous run's file kept as ".prev.log".
namespace pc {

// "pc-shell" unless the process start names its role ("launcher",
// "graphics-probe-0" ...); set before the first line is logged.
std::string& logName();

// Creates the local data folder, moves the current log over ".prev.log" and
// opens ".log" afresh for writing. None when there is no local data folder
// or the file cannot be opened.
std::FILE* openLogFile();

// Lets `pc::debugLog` open the log file on its next line. Only the program's
// entry calls this, so test programs never write into real user folders.
void enableLogFile();

}  // namespace pc

#include "bench/support/process_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace qv::bench {
namespace {

// Kibibytes of a "Vm..." line of /proc/self/status.
std::uint64_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stoull(line.substr(key.size())) * 1024;
    }
    return 0;
}

}  // namespace

std::uint64_t residentBytes() { return statusBytes("VmRSS:"); }

std::uint64_t peakResidentBytes() { return statusBytes("VmHWM:"); }

void resetPeakResident() {
    malloc_trim(0);
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
}

}  // namespace qv::bench

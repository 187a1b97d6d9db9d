#pragma once
// This process's resident memory as the kernel counts it, for the benchmarks
// that report what a piece of work holds at its peak.
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// In MB: "VmRSS" now, "VmHWM" the peak since the last resetPeak().
inline double residentMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024;
    return 0;
}

// The peak starts again from what is resident now.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench

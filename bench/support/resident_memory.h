#pragma once

#include <fstream>
#include <string>

namespace nestvale::bench {

/// This process's resident set size in KiB; -1 when unknown.
inline long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace nestvale::bench

#pragma once
#include <fstream>
#include <string>

// How far this process grew at its peak during a piece of work, from /proc
// (Linux): shows that a peer's endless answer does not grow the program.
class PeakMemory {
public:
    // Starts a new measure: writing 5 to clear_refs resets the peak (VmHWM)
    // to the present size.
    PeakMemory() : start_(Field("VmRSS:"))
    {
        std::ofstream("/proc/self/clear_refs") << "5";
    }

    // Growth of the peak over the size at the start, in MB.
    long GrowthMb() const { return (Field("VmHWM:") - start_) / 1024; }

private:
    // A "kB" field of /proc/self/status.
    static long Field(const std::string& name)
    {
        std::ifstream status("/proc/self/status");
        std::string word;
        while (status >> word)
            if (word == name) {
                long kb = 0;
                status >> kb;
                return kb;
            }
        return 0;
    }

    long start_;
};

// probe_caller HELPER LIBRARY [STAGE-TIME-MS]: checks one plug-in library with the probe helper
// HELPER as the program checks a picked plug-in, at the program's times unless a stage time is
// given, and prints the answer ("passed" or "refused: <reason>") and the seconds the check took.
// The tests end it in the middle of a check, as the program may be ended.
#include "vsthost/vst_probe_child.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: probe_caller HELPER LIBRARY [STAGE-TIME-MS]\n");
        return 2;
    }
    SetVstProbeProgram(argv[1]);
    if (argc == 4)
        SetVstProbeTimeoutMs(std::atoi(argv[3]));
    const auto start = std::chrono::steady_clock::now();
    const TVstProbeReport report = RunVstProbe(argv[2], {});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!report.Started)
        std::printf("not started");
    else if (report.IsVST)
        std::printf("passed");
    else
        std::printf("refused: %s", report.Reason.c_str());
    std::printf(" (%.1f s)\n", took.count());
    return report.Started ? 0 : 1;
}

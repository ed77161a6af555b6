#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// The probe's report on its way from the process the plug-in is opened in to the program. That
// process writes its stage lines and its report into a pipe this one reads without waiting, and
// this one passes them on as they come, as far as the program takes them without waiting; so it
// knows whether a whole report has been written when that process tells its ending, which it tells
// only once its report is written. What comes past the report's limit of length is read and
// dropped, so that the writer never waits for long and nothing piles up here.
class TProbeReportRelay {
public:
    // From: the pipe's end to read (not waiting); To: the program's.
    TProbeReportRelay(int From, int To) : from_(From), to_(To) {}

    // Reads what has come and passes on what the program takes now.
    void Pass();
    // What was read up to now ends with a whole report.
    bool ReportWritten() const;
    // Once nothing else writes into the pipe: reads the rest and passes it on, waiting up to Time
    // for the program to take it.
    void Finish(std::chrono::steady_clock::duration Time);

private:
    int from_;
    int to_;
    // Read and not yet taken by the program.
    std::string unsent_;
    // How much was kept to be passed on, up to the report's limit.
    std::size_t kept_ = 0;
    // The last bytes read, enough to hold a report's last line.
    std::string tail_;
};

#pragma once

#include <string>

// Runs the probe helper program on one library in a process of its own and reads its report.
// A child that crashes, hangs past its time-out (it is then killed) or reports anything but a
// well-formed report makes the library not a VST plug-in, with the reason "it crashed while
// loading".
struct TVstProbeReport {
    bool Started = false;     // false: the helper program itself could not be run
    bool IsVST = false;       // a VST 2 plug-in that loaded and opened
    bool IsSynth = false;     // it declares itself an instrument
    bool IsSynthCard = false; // the library exports "issynthcard"
    std::string Name;         // the plug-in's name, when IsVST
    std::string Reason;       // why it is not a usable plug-in, when not IsVST
};

TVstProbeReport RunVstProbe(const std::string& LibraryPath);

// The helper program: beside the running program unless a test names another.
std::string VstProbeProgram();
void SetVstProbeProgram(const std::string& Path);
// The time a child is given before it is killed (10 s unless a test sets another).
void SetVstProbeTimeoutMs(int TimeoutMs);
// How many probe children this process has started, for the tests of the cache.
int VstProbesStarted();

// The report's text, written by the helper and read by RunVstProbe.
std::string FormatVstProbeReport(const TVstProbeReport& Report);
// False for anything but a whole, well-formed report.
bool ParseVstProbeReport(const std::string& Text, TVstProbeReport& Report);

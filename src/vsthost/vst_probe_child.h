#pragma once

#include "vsthost/vst_opening.h"

#include <cstddef>
#include <string>

// Runs the probe helper program on one library in a process of its own and reads its report.
// The helper loads the library and runs the program's whole opening of it at the rate and block
// length given, telling each stage as it begins. A child that crashes, or reports anything but a
// well-formed report, makes the library not a VST plug-in, with the reason "it crashed while
// <stage>". One that stops in a stage, or keeps a processor busy in it, for its time-out is killed,
// with the reason "it did not answer within <n> seconds while <stage>"; one whose whole opening
// goes on past every stage's time-out together (less the time it waited for a processor), with
// the reason "it did not finish opening within <n> seconds while <stage>"; and one still opening
// once the check's time on the clock has gone, whatever it does, with "it did not finish opening
// within <n> minutes on the clock while <stage>" (TVstProbeLimits tells how). One that wrote into
// the helper's record of its stages is refused for that, "it wrote into the probe's record of its
// stages while <stage>", and one that ended the child without a report (it ended the process, or
// closed the descriptors the report goes out on) with "it ended the check without finishing it
// while <stage>". A plug-in that is slow, but gets on with its work, is given the time it takes.
// The report is taken once its last line has come and the helper has ended every process the
// plug-in started. This call itself returns within the clock's time and a few seconds more,
// whatever the helper does.
struct TVstProbeReport {
    bool Started = false;       // false: the helper program itself could not be run
    bool IsVST = false;         // a VST 2 plug-in that loaded, opened and passed the opening
    bool IsSynth = false;       // it declares itself an instrument
    bool IsSynthCard = false;   // the library exports "issynthcard"
    bool EditorChecked = false; // its editor was opened, or it has none to open
    bool TimedOut = false;      // the child was killed for its time
    std::string Name;           // the plug-in's name, when IsVST
    std::string Reason;         // why it is not a usable plug-in, when not IsVST
};

TVstProbeReport RunVstProbe(const std::string& LibraryPath, const TVstOpeningFormat& Format);

// The helper's status when it stopped the opening for a stage's time, for the whole's, for the
// clock's, and for stages told that were not its own; and when the opening ended by itself
// before its report was written.
inline constexpr int kVstProbeTimedOutStatus = 3;
inline constexpr int kVstProbeTooLongStatus = 4;
inline constexpr int kVstProbeOverClockStatus = 5;
inline constexpr int kVstProbeRecordBrokenStatus = 6;
inline constexpr int kVstProbeEndedEarlyStatus = 7;

// The helper program: beside the running program unless a test names another.
std::string VstProbeProgram();
void SetVstProbeProgram(const std::string& Path);
// The time the child is given for each stage of the opening before it is killed (10 s unless a
// test sets another); the whole's follows from it (VstProbeTimes).
void SetVstProbeTimeoutMs(int TimeoutMs);
// The time on the clock the whole check is given (VstProbeClockTime unless a test sets another).
void SetVstProbeClockMs(int ClockMs);
// How many probe children this process has started, for the tests of the cache.
int VstProbesStarted();

// A report is a few short lines; a child that writes more is not answering the question: what it
// writes past this is not kept.
inline constexpr std::size_t kVstProbeMaxReportBytes = 64 * 1024;

// The line the helper writes as a stage begins, before the report.
std::string FormatVstProbeStage(TVstOpeningStage Stage);
// The stage the helper last began (loading when it told none).
TVstOpeningStage LastVstProbeStage(const std::string& Text);
// The report's text, written by the helper after its stage lines and read by RunVstProbe.
std::string FormatVstProbeReport(const TVstProbeReport& Report);
// False for anything but stage lines followed by a whole, well-formed report.
bool ParseVstProbeReport(const std::string& Text, TVstProbeReport& Report);
// The report's last line has come: nothing more is read.
bool VstProbeReportEnded(const std::string& Text);

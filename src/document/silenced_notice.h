#pragma once

#include <cstdint>
#include <string>

// Tells the user that samples were not finite (NaN or infinite) and were taken as silence: where
// says whose they were ("of the selection"; empty for nothing), taker what took them ("The
// effect").
void TellSilenced(int64_t samples, const std::string& where, const std::string& taker);

// Counts the samples one command took as silence because they were not finite and tells the user
// once, when the command ends. A command that runs others (a paste that normalises its source
// first, a fade through its ramp) tells once for all of them: what the inner ones count goes to
// the outermost notice open on the thread, and only that one tells. Nothing is told while an
// exception leaves the command: its failure is what the user hears of.
class TSilencedNotice {
public:
    TSilencedNotice(std::string where, std::string taker);
    ~TSilencedNotice();
    TSilencedNotice(const TSilencedNotice&) = delete;
    TSilencedNotice& operator=(const TSilencedNotice&) = delete;

    // Adds to the outermost open notice; nothing when none is open.
    static void Add(int64_t samples);

private:
    bool outermost_;
    int exceptions_;
    int64_t samples_ = 0;
    std::string where_;
    std::string taker_;
};

// The notices of the editing commands, over the selection or over the whole file. A command opens
// one before its update of the document, so that the user is told once the document shows the
// result.
TSilencedNotice SelectionCommandNotice();
TSilencedNotice FileCommandNotice();

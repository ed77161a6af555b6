#pragma once

#include <string>

// The texts of the output and capture drivers' failures. ALSA reports a failure as a negative
// errno value; each maps to the text of the failure it stands for, and an unknown one to
// "UnKnown".
std::string DirectSoundErrorText(int error);

// The whole report: operation, ": ", the error's text, a line break and the advice to check the
// audio settings.
std::string DirectSoundErrorMessage(const std::string& operation, int error);

// Window thread: shows the report in an error box.
void ReportDirectSoundError(const std::string& operation, int error);

#pragma once

#include <exception>
#include <string>

// Tells the user once that a file could not be written and was left as it was, and why: error is
// what was raised (a refusal or a failed write with its cause tells that cause, another error its
// own text); without one, that the disk may be full.
void ReportSaveError(const std::string& name, const std::exception* error = nullptr);

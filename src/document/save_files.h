#pragma once

#include <string>

// A fresh, private file beside target, named for the program and the target; the caller renames
// it over target when it is complete. Such files left by a save that was killed are removed first.
// Empty when it cannot be made.
std::string MakeTempBeside(const std::string& target);

// Tells the user that a file could not be written and was left as it was.
void ReportSaveError(const std::string& name);

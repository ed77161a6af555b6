#pragma once

#include <string>

// Tells the user that a file could not be written and was left as it was.
void ReportSaveError(const std::string& name);

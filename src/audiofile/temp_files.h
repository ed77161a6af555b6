#pragma once

#include <string>

// A free name for a temporary audio file in the audio temporary folder.
std::string TempFileName(const std::string& prefix, const std::string& ext);

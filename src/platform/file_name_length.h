#pragma once

#include <string>

// Stem followed by Suffix, the stem cut at a character boundary of its UTF-8 text where the whole
// would be longer than a file name of the file system may be (NAME_MAX bytes).
std::string FitFileName(const std::string& Stem, const std::string& Suffix = "");

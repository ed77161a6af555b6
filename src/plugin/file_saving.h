#pragma once

#include "base/memory_stream.h"

#include <string>

// Writes the whole of Data to the file in one piece: a save that fails leaves the old file as it
// was, and throws EFCreateError.
void SaveAtomically(const std::string& FileName, TMemoryStream& Data);

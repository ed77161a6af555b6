#pragma once

#include "base/memory_stream.h"

#include <memory>
#include <string>

// A new memory stream at position 0 with the bytes of the program's embedded resource Name;
// nullptr when there is no such resource or it is empty.
std::unique_ptr<TMemoryStream> LoadRCDataStream(const std::string& Name);

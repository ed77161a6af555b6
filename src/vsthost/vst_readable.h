#pragma once

#include <cstddef>
#include <string>

// Copies Size bytes from Address, memory a plug-in pointed the host to, into Bytes without
// touching any that is not mapped for reading: false (Bytes holding what could be read) when the
// plug-in's claim runs past its memory.
bool CopyReadable(const void* Address, std::size_t Size, std::string& Bytes);

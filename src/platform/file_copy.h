#pragma once

#include <cstdint>

// Copies count bytes between two files, or between ranges of one file that do not overlap, inside
// the kernel where it can, else through a buffer. False when a byte could not be moved; errno then
// tells why (a full disk as ENOSPC, a source that ended early as EIO), never what an earlier call
// that was given up for the buffer said.
bool CopyFileBytes(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t count);

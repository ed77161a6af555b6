#include "dsp/zeroed_line.h"

#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Zeroes Bytes at Start. The whole pages inside are handed back to the kernel, which maps zero
// pages there on the next touch: a large block fresh from the system costs nothing, where
// writing it would fault in and fill every page.
void Zero(void* Start, std::size_t Bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize > 0) {
        const auto page = static_cast<std::uintptr_t>(pageSize);
        const auto first = reinterpret_cast<std::uintptr_t>(Start);
        const std::uintptr_t last = first + Bytes;
        const std::uintptr_t from = (first + page - 1) / page * page;
        const std::uintptr_t to = last / page * page;
        if (from < to && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
            std::memset(Start, 0, from - first);
            std::memset(reinterpret_cast<void*>(to), 0, last - to);
            return;
        }
    }
    std::memset(Start, 0, Bytes);
}

} // namespace

TZeroedLine::TZeroedLine(std::size_t Count) : fValues(new double[Count]), fSize(Count) {
    Zero(fValues.get(), Count * sizeof(double));
}

void TZeroedLine::Clear() {
    if (fSize > 0)
        Zero(fValues.get(), fSize * sizeof(double));
}

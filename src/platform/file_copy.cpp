#include "platform/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kCopyBlock = 1 << 20;

// Moves count bytes with call (a read or a write at an offset) until all are moved; false with
// errno set when one fails. A call that moves fewer bytes than asked is called again for the rest,
// so that a write that stops short tells why it stopped (a full disk) on the next call; a read
// that finds the end of its file fails with EIO.
template <typename Call> bool MoveAll(Call call, char* buffer, int64_t count, off_t offset) {
    for (int64_t done = 0; done < count;) {
        const ssize_t n = call(buffer + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

bool CopyFileBytes(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t count) {
    off_t in = off_t(fromOffset);
    off_t out = off_t(toOffset);
    while (count > 0) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(count), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EIO))
            return false;
        if (n <= 0)
            break;
        count -= n;
    }
    std::vector<char> buffer(size_t(std::min(count, kCopyBlock)));
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, int64_t(buffer.size()));
        if (!MoveAll([&](char* at, size_t size, off_t offset) { return ::pread(from, at, size, offset); },
                     buffer.data(), n, in) ||
            !MoveAll([&](char* at, size_t size, off_t offset) { return ::pwrite(to, at, size, offset); },
                     buffer.data(), n, out))
            return false;
        in += off_t(n);
        out += off_t(n);
        count -= n;
    }
    return true;
}

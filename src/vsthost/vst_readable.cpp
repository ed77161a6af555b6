#include "vsthost/vst_readable.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Where reading another process's memory is not allowed, a write from the memory into a file of
// the host's own stops at the first page that cannot be read in the same way.
std::size_t CopyThroughFile(const void* address, std::size_t size, std::string& bytes) {
    const int file = memfd_create("sonwick-plugin-bytes", MFD_CLOEXEC);
    if (file < 0)
        return 0;
    std::size_t copied = 0;
    while (copied < size) {
        const ssize_t wrote = write(file, static_cast<const char*>(address) + copied, size - copied);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        copied += static_cast<std::size_t>(wrote);
    }
    std::size_t read = 0;
    while (read < copied) {
        const ssize_t got = pread(file, bytes.data() + read, copied - read, static_cast<off_t>(read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += static_cast<std::size_t>(got);
    }
    close(file);
    return read;
}

} // namespace

bool CopyReadable(const void* Address, std::size_t Size, std::string& Bytes) {
    Bytes.assign(Size, '\0');
    if (Size == 0)
        return true;
    if (Address == nullptr) {
        Bytes.clear();
        return false;
    }
    iovec local{Bytes.data(), Size};
    iovec remote{const_cast<void*>(Address), Size};
    ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (copied < 0 && errno != EFAULT)
        copied = static_cast<ssize_t>(CopyThroughFile(Address, Size, Bytes));
    const std::size_t got = copied > 0 ? static_cast<std::size_t>(copied) : 0;
    Bytes.resize(got);
    return got == Size;
}

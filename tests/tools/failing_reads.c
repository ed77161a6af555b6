// Preloaded into a test's child process: the reads of the files a test names (a few at a time) fail
// with EIO, as a failing disk fails them: one read of each, or one and every read after it. Every
// call that reads a file's bytes for the process is counted when it reads such a file (found by
// its device and inode, whatever name opened it); the calls the test asks for fail without
// reading, the others read.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdatomic.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

typedef ssize_t (*ReadCall)(int, void*, size_t);
typedef ssize_t (*PreadCall)(int, void*, size_t, off_t);
typedef ssize_t (*ReadvCall)(int, const struct iovec*, int);
typedef ssize_t (*PreadvCall)(int, const struct iovec*, int, off_t);
typedef ssize_t (*CopyRangeCall)(int, off64_t*, int, off64_t*, size_t, unsigned int);
typedef ssize_t (*SendfileCall)(int, int, off_t*, size_t);

// The call of the library that comes after this one, looked up at its first use: a library
// whose constructor runs before this one's may read already.
#define REAL(type, name)                                                                                     \
    ({                                                                                                       \
        static _Atomic(type) real;                                                                           \
        if (!atomic_load(&real))                                                                             \
            atomic_store(&real, (type)dlsym(RTLD_NEXT, #name));                                              \
        atomic_load(&real);                                                                                  \
    })

// A file whose reads are counted, and which of them fail.
struct Watch {
    atomic_int active;
    atomic_ulong device;
    atomic_ulong inode;
    atomic_int reads;
    atomic_int failing;
    atomic_int after;
};

static struct Watch watches[4];

static struct Watch* WatchOf(unsigned long device, unsigned long inode) {
    for (size_t i = 0; i < sizeof watches / sizeof watches[0]; ++i)
        if (atomic_load(&watches[i].active) && atomic_load(&watches[i].device) == device &&
            atomic_load(&watches[i].inode) == inode)
            return &watches[i];
    return NULL;
}

// From now on the reads of the file at path are counted from 1, and read nth fails (none for 0),
// with every read after it when after is not 0; the files named before stay watched. Answers 0
// and the watch's number in watch, or the error that kept the file from being found or watched.
int sw_test_fail_read_of(const char* path, int nth, int after, int* watched) {
    struct stat st;
    if (stat(path, &st) != 0)
        return errno;
    struct Watch* watch = WatchOf((unsigned long)st.st_dev, (unsigned long)st.st_ino);
    for (size_t i = 0; watch == NULL && i < sizeof watches / sizeof watches[0]; ++i)
        if (!atomic_load(&watches[i].active))
            watch = &watches[i];
    if (watch == NULL)
        return EMFILE;
    atomic_store(&watch->active, 0);
    atomic_store(&watch->device, (unsigned long)st.st_dev);
    atomic_store(&watch->inode, (unsigned long)st.st_ino);
    atomic_store(&watch->reads, 0);
    atomic_store(&watch->failing, nth);
    atomic_store(&watch->after, after);
    atomic_store(&watch->active, 1);
    *watched = (int)(watch - watches);
    return 0;
}

// The reads counted by a watch since its file was named, whatever became of the file since.
int sw_test_reads_of(int watch) {
    return atomic_load(&watches[watch].reads);
}

void sw_test_stop_failing_reads(void) {
    for (size_t i = 0; i < sizeof watches / sizeof watches[0]; ++i)
        atomic_store(&watches[i].active, 0);
}

// Counts a read of fd when fd is a file watched; true when that read is to fail.
static int Fails(int fd) {
    int watching = 0;
    for (size_t i = 0; i < sizeof watches / sizeof watches[0]; ++i)
        watching = watching || atomic_load(&watches[i].active);
    struct stat st;
    if (!watching || fstat(fd, &st) != 0)
        return 0;
    struct Watch* watch = WatchOf((unsigned long)st.st_dev, (unsigned long)st.st_ino);
    if (watch == NULL)
        return 0;
    const int read = atomic_fetch_add(&watch->reads, 1) + 1;
    const int failing = atomic_load(&watch->failing);
    if (failing == 0 || read < failing || (read > failing && !atomic_load(&watch->after)))
        return 0;
    errno = EIO;
    return 1;
}

ssize_t read(int fd, void* buffer, size_t count) {
    return Fails(fd) ? -1 : REAL(ReadCall, read)(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return Fails(fd) ? -1 : REAL(PreadCall, pread)(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return Fails(fd) ? -1 : REAL(PreadCall, pread64)(fd, buffer, count, offset);
}

ssize_t readv(int fd, const struct iovec* vector, int count) {
    return Fails(fd) ? -1 : REAL(ReadvCall, readv)(fd, vector, count);
}

ssize_t preadv(int fd, const struct iovec* vector, int count, off_t offset) {
    return Fails(fd) ? -1 : REAL(PreadvCall, preadv)(fd, vector, count, offset);
}

ssize_t preadv64(int fd, const struct iovec* vector, int count, off_t offset) {
    return Fails(fd) ? -1 : REAL(PreadvCall, preadv64)(fd, vector, count, offset);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count,
                        unsigned int flags) {
    return Fails(in) ? -1 : REAL(CopyRangeCall, copy_file_range)(in, inOffset, out, outOffset, count, flags);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
    return Fails(in) ? -1 : REAL(SendfileCall, sendfile)(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off_t* offset, size_t count) {
    return Fails(in) ? -1 : REAL(SendfileCall, sendfile64)(out, in, offset, count);
}

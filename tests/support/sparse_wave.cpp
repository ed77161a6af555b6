/*
 * Builds WAV files whose audio is mostly holes, and reads files back stretch by stretch.
 * WriteSparseWave checks the total length first, then writes the header, the leading chunks, the
 * data chunk's head and its two marks, and extends the file over the rest before the trailing
 * chunks go in. WriteChunks carries the file position from one chunk to the next, while ChunkBytes
 * adds up the same lengths for the size fields. FileState and DiskBytes examine a file by its
 * path, and KeepsHoles uses DiskBytes to tell whether a folder suits such files.
 */
#include "support/sparse_wave.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "audiofile/riff_limit.h"

namespace {

// A descriptor closed with its scope.
struct TFd {
    int fd;
    // Takes the result of open directly, so errno is still that of the failed call. When this
    // throws, the destructor does not run and nothing is closed.
    explicit TFd(int f) : fd(f) {
        if (fd < 0)
            throw std::runtime_error(std::string("open: ") + std::strerror(errno));
    }
    ~TFd() { ::close(fd); }
    // A copy would close the same descriptor twice.
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

void WriteAt(int fd, int64_t at, const void* data, size_t count) {
    if (::pwrite(fd, data, count, off_t(at)) != ssize_t(count))
        throw std::runtime_error(std::string("pwrite: ") + std::strerror(errno));
}

// Writes the chunks one after another from at and answers the position after the last, which is at
// itself when there are none.
int64_t WriteChunks(int fd, int64_t at, const std::vector<TSparseChunk>& chunks) {
    for (const TSparseChunk& chunk : chunks) {
        // Bytes() counts the 8-byte head and the pad, and the buffer starts as zeros, so the pad
        // byte is zero. A body of 27 bytes takes 36 bytes here, while its size field says 27.
        std::vector<uint8_t> bytes(size_t(chunk.Bytes()), 0);
        std::memcpy(bytes.data(), chunk.Id.data(), 4);
        PutLE32(bytes.data() + 4, uint32_t(chunk.Body.size()));
        std::memcpy(bytes.data() + 8, chunk.Body.data(), chunk.Body.size());
        WriteAt(fd, at, bytes.data(), bytes.size());
        at += int64_t(bytes.size());
    }
    return at;
}

int64_t ChunkBytes(const std::vector<TSparseChunk>& chunks) {
    int64_t bytes = 0;
    for (const TSparseChunk& chunk : chunks)
        bytes += chunk.Bytes();
    return bytes;
}

} // namespace

TSparseChunk ListChunk() {
    TSparseChunk chunk{"LIST", {}};
    // The inner size of 8 is the seven letters and the terminating zero that sizeof includes. The
    // body is thus 12 + 8 = 20 bytes, and the chunk 28 with its head.
    const char body[] = "INFOISFT\x08\0\0\0Sonwick";
    chunk.Body.assign(body, body + sizeof body);
    return chunk;
}

TSparseChunk SamplerChunk(uint32_t start, uint32_t end) {
    TSamplerHeader header{};
    InitSamplerHeader(header);
    // Must match the number of loop records that follow the header: one record of six 32-bit
    // values, 24 bytes.
    header.SampleLoops = 1;
    const uint32_t loop[6] = {0, 0, start, end, 0, 0};
    TSparseChunk chunk{"smpl", std::vector<uint8_t>(sizeof header + sizeof loop)};
    std::memcpy(chunk.Body.data(), &header, sizeof header);
    std::memcpy(chunk.Body.data() + sizeof header, loop, sizeof loop);
    return chunk;
}

int64_t SparseWaveBytes(int64_t dataBytes, const std::vector<TSparseChunk>& after,
                        const std::vector<TSparseChunk>& before) {
    // The chunks before the data count as a longer header.
    return WaveFileBytes(kRiffHeaderSize + ChunkBytes(before), dataBytes, ChunkBytes(after));
}

std::string WriteSparseWave(const std::string& path, const WAVEFORMATEX& format, int64_t dataBytes,
                            const std::vector<TSparseChunk>& after, const std::vector<TSparseChunk>& before) {
    const int64_t fileBytes = SparseWaveBytes(dataBytes, after, before);
    // Checked before the file is opened, since O_TRUNC would already have emptied an existing one.
    // It also keeps the 32-bit size fields below from wrapping.
    if (!RiffFits(fileBytes))
        throw std::runtime_error("a test file too long for a WAV file");
    TFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    TRiffHeader header;
    MakeRiffHeader(format, header);
    // The RIFF size leaves out the first 8 bytes, which are the RIFF id and this field.
    PutLE32(&header[4], uint32_t(fileBytes - 8));
    // The fmt chunk stays first; the chunks before go between it and the data chunk.
    WriteAt(file.fd, 0, header.data(), 36);
    const int64_t dataChunk = WriteChunks(file.fd, 36, before);
    uint8_t head[8];
    std::memcpy(head, "data", 4);
    // The size without the pad byte: 101 bytes of audio are stored as 101, though they take 102 in
    // the file.
    PutLE32(head + 4, uint32_t(dataBytes));
    WriteAt(file.fd, dataChunk, head, 8);
    const int64_t data = dataChunk + 8;
    uint8_t first[8], last[8];
    for (int i = 0; i < 8; ++i) {
        first[i] = uint8_t(1 + i);
        last[i] = uint8_t(101 + i);
    }
    // With fewer than 16 bytes the two marks would overlap, so the audio is then left as zeros.
    if (dataBytes >= 16) {
        WriteAt(file.fd, data, first, 8);
        WriteAt(file.fd, data + dataBytes - 8, last, 8);
    }
    // Sets the length even where nothing is written at the end. With no chunks before and 101
    // bytes of audio, data starts at 44, the last mark ends at 145 and the file becomes 146 bytes
    // long.
    if (::ftruncate(file.fd, off_t(data + dataBytes + dataBytes % 2)) != 0)
        throw std::runtime_error(std::string("ftruncate: ") + std::strerror(errno));
    WriteChunks(file.fd, data + dataBytes + dataBytes % 2, after);
    return path;
}

bool KeepsHoles(const std::string& folder) {
    const std::string probe = folder + "/.holes-probe";
    bool keeps = false;
    {
        TFd file(::open(probe.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        // One byte at the very end of 1 GiB: a file system with holes stores little more than that
        // byte.
        keeps =
            ::ftruncate(file.fd, off_t(1) << 30) == 0 && ::pwrite(file.fd, "x", 1, (off_t(1) << 30) - 1) == 1;
    }
    // Measured after the inner scope has closed the file; under 1 MiB on disk counts as keeping
    // holes.
    keeps = keeps && DiskBytes(probe) < (1 << 20);
    ::unlink(probe.c_str());
    return keeps;
}

int64_t DiskBytes(const std::string& path) {
    struct stat st {};
    // st_blocks counts units of 512 bytes, whatever the block size of the file system. A failed
    // stat gives -1.
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_blocks) * 512 : -1;
}

// A file that stat cannot reach gives the default state, with Size -1, so it differs from the
// state of an empty file.
TFileState FileState(const std::string& path) {
    TFileState state;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return state;
    state.Size = st.st_size;
    state.Inode = st.st_ino;
    state.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    TFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    for (off_t at = 0; at < st.st_size;) {
        // Fails when only a hole is left up to the end, which ends the loop.
        const off_t data = ::lseek(file.fd, at, SEEK_DATA);
        if (data < 0)
            break;
        // The end of the file counts as a hole, so the last stretch ends there. A file system that
        // does not report holes gives the whole file as one stretch.
        off_t hole = ::lseek(file.fd, data, SEEK_HOLE);
        if (hole < 0)
            hole = st.st_size;
        std::vector<uint8_t> bytes(size_t(hole - data));
        if (::pread(file.fd, bytes.data(), bytes.size(), data) != ssize_t(bytes.size()))
            throw std::runtime_error(std::string("pread: ") + std::strerror(errno));
        state.Stretches.emplace_back(int64_t(data), std::move(bytes));
        at = hole;
    }
    return state;
}

void PrintTo(const TFileState& state, std::ostream* out) {
    *out << state.Size << " bytes, inode " << state.Inode << ", modified at " << state.ModifiedNs
         << " ns, stretches";
    for (const auto& [at, bytes] : state.Stretches)
        *out << " " << at << "+" << bytes.size();
}

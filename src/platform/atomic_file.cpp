#include "platform/atomic_file.h"

#include "platform/file_identity.h"
#include "platform/file_name_length.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

// The mask is read from /proc, never set: setting it, even for a moment, would change the mode of
// the files that other threads create meanwhile. Where /proc cannot tell, the file stays private.
mode_t DefaultNewFileMode() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:"))
            return 0666 & ~mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0600;
}

bool WriteFileAtomically(const std::filesystem::path& fileName, std::string_view contents) {
    const std::filesystem::path target = FileBehindName(fileName.string());
    auto folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // Named for the target as far as a file name's length allows.
    std::string tmpl = (folder / FitFileName("." + target.filename().string(), ".XXXXXX")).string();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat old {};
    mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : DefaultNewFileMode();
    bool ok = WriteAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmpl.c_str(), target.c_str()) == 0) {
        SyncFolderOf(target.string());
        return true;
    }
    ::unlink(tmpl.c_str());
    return false;
}

void SyncFolderOf(const std::string& file) {
    const auto folder = std::filesystem::path(file).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

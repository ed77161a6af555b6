#include "document/save_files.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "base/message_boxes.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;

std::string MakeTempBeside(const std::string& target) {
    const fs::path path(target);
    const std::string prefix = "." + path.filename().string() + ".sonwick-save-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && entry.is_regular_file(ec)) {
            fs::remove(entry.path(), ec);
        }
    }
    std::string name = (path.parent_path() / (prefix + "XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return {};
    }
    const bool ok = ::fchmod(fd, DefaultNewFileMode()) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

void ReportSaveError(const std::string& name) {
    ShowError("Error saving file \"" + name + "\". The file was not changed; the disk may be full.");
}

#include "base/file_helpers.h"

#include "base/stream_errors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool MatchFrom(const char* name, const char* mask) {
    for (; *mask; ++mask) {
        if (*mask == '*') {
            while (mask[1] == '*')
                ++mask;
            if (!mask[1])
                return true;
            for (const char* rest = name; *rest; ++rest)
                if (MatchFrom(rest, mask + 1))
                    return true;
            return false;
        }
        if (!*name)
            return false;
        if (*mask != '?' && !SameLetter(*mask, *name))
            return false;
        ++name;
    }
    return *name == 0;
}

// Wild-card masks keep the meaning users know from file dialogs: "*" any run, "?" one character,
// letters without regard to case, and "x.*" also matching a name "x" without extension.
bool MatchesMask(const std::string& name, const std::string& mask) {
    if (MatchFrom(name.c_str(), mask.c_str()))
        return true;
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return MatchFrom(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
    return false;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Calls visit(name, dirent type) for every entry of Folder, in the order the file system gives.
template <class Visit> void ForEachEntry(const std::string& folder, Visit visit) {
    DirHandle dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return;
    while (const dirent* e = readdir(dir.get()))
        visit(std::string(e->d_name));
}

std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

// The folder part of a path, with its trailing "/"; empty when the path holds no folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// taken[n] is true when Folder holds Prefix + n + Ext. Only numbers up to the count of such files
// matter: one of them is free.
std::vector<bool> TakenNumbers(const std::string& folder, const std::string& prefix, const std::string& ext) {
    std::vector<size_t> numbers;
    ForEachEntry(folder, [&](const std::string& name) {
        if (name.size() <= prefix.size() + ext.size() || !name.starts_with(prefix) || !name.ends_with(ext))
            return;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
        if (digits.size() < 10 && digits[0] != '0' &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            numbers.push_back(std::stoul(digits));
    });
    std::vector<bool> taken(numbers.size() + 2);
    for (const size_t n : numbers)
        if (n < taken.size())
            taken[n] = true;
    return taken;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool ForceDirs(const std::string& Path) {
    // Only absolute local paths: no relative path (it would depend on the current folder) and no
    // network-style path beginning with two separators.
    if (Path.empty() || Path[0] != '/' || (Path.size() > 1 && Path[1] == '/'))
        return false;
    std::error_code ec;
    fs::create_directories(Path, ec);
    return IsFolder(Path);
}

bool DirExistsEx(const std::string& Path) {
    return Path.size() > 2 && IsFolder(Path);
}

void AddFilesToList(std::vector<std::string>& List, const std::string& Mask) {
    const std::string folder = FolderOf(Mask);
    const std::string pattern = Mask.substr(folder.size());
    ForEachEntry(folder, [&](const std::string& name) {
        if (MatchesMask(name, pattern))
            List.push_back(name);
    });
}

void AddSubDirsToList(std::vector<std::string>& List, const std::string& Folder) {
    const std::string folder = WithSlash(Folder);
    ForEachEntry(folder, [&](const std::string& name) {
        if (name.empty() || name[0] == '.')
            return;
        if (IsFolder(folder + name))
            List.push_back(name);
    });
}

void DeleteFiles(const std::string& Folder, const std::string& Mask) {
    const std::string folder = WithSlash(Folder);
    ForEachEntry(folder, [&](const std::string& name) {
        if (!MatchesMask(name, Mask))
            return;
        const std::string path = folder + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            unlink(path.c_str());
    });
}

std::int64_t GetFileSizeByName(const std::string& FileName) {
    struct stat st {};
    if (stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::string GetUniqueFileName(const std::string& Prefix, const std::string& Folder, const std::string& Ext) {
    if (Folder.empty())
        throw EFCreateError("No folder given for a new file named " + Prefix + Ext);
    const std::string folder = WithSlash(Folder);
    if (!IsFolder(folder) && !ForceDirs(folder))
        throw EFCreateError("Cannot create the folder " + folder);
    // One listing of the folder tells which numbers are taken; trying them one by one cost a
    // failed open per file already there, for every name handed out.
    std::vector<bool> taken = TakenNumbers(folder, Prefix, Ext);
    for (long long n = 1;; ++n) {
        if (n < static_cast<long long>(taken.size()) && taken[static_cast<size_t>(n)])
            continue;
        const std::string name = folder + Prefix + std::to_string(n) + Ext;
        // Taking the name by creating the file closes the gap between testing and using it.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            throw EFCreateError("Cannot create the file " + name + ": " + std::strerror(errno));
    }
}

std::string ReplaceFileExt(const std::string& FileName, const std::string& Suffix) {
    return FolderOf(FileName) + ExtractFileTitle(FileName) + Suffix;
}

std::string ExtractFileTitle(const std::string& FileName) {
    std::string name = FileName.substr(FolderOf(FileName).size());
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string FileNameNoExt(const std::string& FileName) {
    return ExtractFileTitle(FileName);
}

std::string ExtractPathPart(const std::string& S) {
    const std::string folder = FolderOf(S);
    return folder.empty() ? S : folder;
}

int LastDelimiterPos(const std::string& S, const std::string& Delimiters) {
    const std::size_t pos = S.find_last_of(Delimiters);
    return static_cast<int>(pos == std::string::npos ? S.size() : pos + 1);
}

std::string MakeValidFileName(const std::string& S) {
    std::string result = S;
    for (char& c : result)
        if (std::strchr("?\\/:*\"<>|", c) && c != 0)
            c = '_';
    return result;
}

std::string JoinPath(const std::string& Folder, const std::string& Name) {
    if (Folder.empty() || Folder.back() == '/')
        return Folder + Name;
    return Folder + "/" + Name;
}

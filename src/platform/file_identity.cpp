#include "platform/file_identity.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

using TAttributes = std::map<std::string, std::string>;

// A list or value of extended attributes: asked for its size first, then read; a size that grew
// in between is asked for again.
template <typename Call> std::optional<std::string> ReadSized(Call call) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<std::string>("") : std::nullopt;
        std::string bytes(size_t(size), '\0');
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(size_t(got));
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// Every extended attribute of a file, through list (names) and get (a value): none where the
// file system keeps none; nothing when they could not be read.
template <typename List, typename Get> std::optional<TAttributes> ReadAttributes(List list, Get get) {
    const auto names = ReadSized(list);
    if (!names)
        return std::nullopt;
    TAttributes attributes;
    for (size_t at = 0; at < names->size();) {
        const std::string key(names->c_str() + at);
        at += key.size() + 1;
        const auto value = ReadSized([&](char* to, size_t size) { return get(key.c_str(), to, size); });
        if (!value)
            return std::nullopt;
        attributes[key] = *value;
    }
    return attributes;
}

std::optional<TAttributes> AttributesOf(const std::string& name) {
    return ReadAttributes(
        [&](char* to, size_t size) { return ::listxattr(name.c_str(), to, size); },
        [&](const char* key, char* to, size_t size) { return ::getxattr(name.c_str(), key, to, size); });
}

std::optional<TAttributes> AttributesOf(int fd) {
    return ReadAttributes(
        [&](char* to, size_t size) { return ::flistxattr(fd, to, size); },
        [&](const char* key, char* to, size_t size) { return ::fgetxattr(fd, key, to, size); });
}

} // namespace

std::string FileBehindName(const std::string& name) {
    fs::path path(name);
    for (int link = 0; link < kMostLinks; ++link) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.lexically_normal().string();
}

bool IsReadOnlyFile(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & 0222) == 0)
        return true;
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

std::optional<TFileIdentity> IdentityOf(const std::string& name) {
    TFileIdentity identity;
    if (::stat(name.c_str(), &identity.Stat) != 0)
        return std::nullopt;
    auto attributes = AttributesOf(name);
    if (!attributes)
        return std::nullopt;
    identity.Attributes = std::move(*attributes);
    return identity;
}

bool GiveIdentity(const TFileIdentity& identity, int fd) {
    const struct stat& wanted = identity.Stat;
    // Owner and group first: changing them may clear the set-id bits that the mode then restores.
    // A process that may not give the file away keeps it its own, with the group where it may.
    if (::fchown(fd, wanted.st_uid, wanted.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), wanted.st_gid);
    if (const auto had = AttributesOf(fd)) {
        for (const auto& [key, value] : *had)
            if (!identity.Attributes.contains(key))
                (void)::fremovexattr(fd, key.c_str());
    }
    // An access control list is an attribute too; setting it sets the group bits of the mode to
    // its mask, which the mode below gives back as the original has them.
    for (const auto& [key, value] : identity.Attributes)
        (void)::fsetxattr(fd, key.c_str(), value.data(), value.size(), 0);
    (void)::fchmod(fd, wanted.st_mode & 07777);
    struct stat now {};
    const auto given = AttributesOf(fd);
    return ::fstat(fd, &now) == 0 && now.st_uid == wanted.st_uid && now.st_gid == wanted.st_gid &&
           (now.st_mode & 07777) == (wanted.st_mode & 07777) && given && *given == identity.Attributes;
}

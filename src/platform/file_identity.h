#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

// What a user's file is beyond its bytes: the file its name leads to, the other names it has, its
// owner, mode and extended attributes (its access control lists among them). A program that
// writes a new version of a user's file keeps all of them.

// The file a name stands for: where the name is a symbolic link (through any number of them, the
// last one pointing nowhere included), the file it finally leads to; else the name itself.
std::string FileBehindName(const std::string& name);

// Whether the user protected an existing file against writing: it has no write permission for
// anybody, or this process may not write it. A file that is not there is not read-only.
bool IsReadOnlyFile(const std::string& name);

// A file's owner, group and mode (in Stat, with the rest of what stat tells) and its extended
// attributes by name.
struct TFileIdentity {
    struct stat Stat {};
    std::map<std::string, std::string> Attributes;
};

// The identity of the file name leads to; nothing when it is not there or cannot be read whole.
std::optional<TFileIdentity> IdentityOf(const std::string& name);

// Gives the file open at fd the owner, group, mode and extended attributes of identity, taking away
// attributes it has beyond them. Answers whether every one of them is now as identity has it, so
// that the file may take the place of the one identity was read from without the user's file
// becoming another.
bool GiveIdentity(const TFileIdentity& identity, int fd);

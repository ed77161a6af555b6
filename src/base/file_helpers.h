#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File name, folder and file list routines shared by every subsystem. Folder strings end in "/".

// True when Path exists as a folder or was created with all missing parents. Only absolute paths
// ("/..." but not "//...") are accepted; an empty or relative path, or a failed creation, gives false.
bool ForceDirs(const std::string& Path);

// True when Path is longer than 2 characters and names an existing folder.
bool DirExistsEx(const std::string& Path);

// Appends the bare names of all entries matching Mask (a full path with wild cards, e.g.
// "/work/*.wav"), folders and "." / ".." included, in the order the file system gives them.
void AddFilesToList(std::vector<std::string>& List, const std::string& Mask);

// Appends the bare names of Folder's sub-folders, leaving out those whose names begin with ".".
void AddSubDirsToList(std::vector<std::string>& List, const std::string& Folder);

// Deletes every file (not folders) in Folder whose name matches Mask; files that cannot be
// deleted are skipped.
void DeleteFiles(const std::string& Folder, const std::string& Mask);

// The file's size in bytes; 0 when there is no such file.
std::int64_t GetFileSizeByName(const std::string& FileName);

// Folder + Prefix + N + Ext for the first N from 1 upward that is free. The file is created
// (empty) before the name is handed out, so two callers never get the same name. A missing
// folder is created; when the folder or the file cannot be created, EFCreateError is thrown.
std::string GetUniqueFileName(const std::string& Prefix, const std::string& Folder, const std::string& Ext);

// The folder part of FileName ("/" added when missing and not empty) + the file name without its
// extension + Suffix.
std::string ReplaceFileExt(const std::string& FileName, const std::string& Suffix);

// The file name without folder and without its last extension ("a.b.wav" gives "a.b").
std::string ExtractFileTitle(const std::string& FileName);
std::string FileNameNoExt(const std::string& FileName);

// S up to and including its last "/"; the whole of S when it holds none.
std::string ExtractPathPart(const std::string& S);

// The 1-based position of the last character of S that is one of Delimiters; the length of S
// when there is none.
int LastDelimiterPos(const std::string& S, const std::string& Delimiters);

// S with every character that is not allowed in a file name on any system replaced by "_".
std::string MakeValidFileName(const std::string& S);

// Folder and Name with one "/" between them (none added after a Folder that ends in one); Name
// alone when Folder is empty.
std::string JoinPath(const std::string& Folder, const std::string& Name);

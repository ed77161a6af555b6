#pragma once

#include "vsthost/vst_opening.h"

#include <cstdint>
#include <string>

// What kind of plug-in file a file is, found out once per library and kept in a small info cache
// file per library title ("<System>/FXPlugFilesInfo/<title>.pli"), reused while the library is
// the same file (the same full path, size, modification and change times and inode) and is
// opened at the same rate and block length. An answer found without a display, which could not
// open the plug-in's editor, is not reused while a display is named. Libraries are opened only in
// a child process.

struct TVSTDllInfo {
    bool IsVST = false;
    bool IsSynth = false;
    std::string Name;
    // Why the library is not a usable plug-in, for the user; kept in the cache with the answer.
    std::string Reason;
    // The library exports "issynthcard".
    bool IsSynthCard = false;
    // Its editor was opened, or it has none.
    bool EditorChecked = false;
};

enum : std::uint8_t {
    kPluginKindSynthCardLibrary = 0,
    kPluginKindVST = 1,
    kPluginKindSynthCardFile = 5,
    kPluginKindNone = 255,
};

struct TPluginFileKind {
    bool Found = false;
    std::uint8_t Kind = kPluginKindNone;
    bool IsSynth = false;
};

// The cache file of a library.
std::string PluginInfoCacheFile(const std::string& LibraryPath);

// The VST facts of one library opened at Format, from its cache file when that is of the same
// file and format, else by probing it (and writing the cache file). A missing library is not
// probed and not cached; one that did not answer within the probe's time is not cached, and is
// probed again next time.
TVSTDllInfo ProbeVSTDll(const std::string& LibraryPath, const TVstOpeningFormat& Format);

// The kind of any plug-in file, for a plug-in opened at Format. A library of no known kind costs
// the user one message saying why, at every call.
TPluginFileKind ClassifyPluginFile(const std::string& FileName, const TVstOpeningFormat& Format);

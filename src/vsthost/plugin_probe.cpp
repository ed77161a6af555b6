#include "vsthost/plugin_probe.h"

#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "platform/ini_file.h"
#include "vsthost/vst_limits.h"
#include "vsthost/vst_probe_child.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace {

constexpr char kSection[] = "PLUGINFO";
constexpr char kCacheFolder[] = "FXPlugFilesInfo/";

// What an answer is for: one library file (any change of the file changes one of its numbers),
// opened at one rate and block length.
struct TLibraryKey {
    std::string Path;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    std::uint64_t Inode = 0;
    TVstOpeningFormat Format;
};

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

TLibraryKey KeyOf(const std::string& libraryPath, const TVstOpeningFormat& format) {
    TLibraryKey key;
    key.Format = format;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(libraryPath, error);
    key.Path = error ? libraryPath : absolute.lexically_normal().string();
    struct stat status {};
    if (stat(libraryPath.c_str(), &status) == 0) {
        key.Size = status.st_size;
        key.ModifiedNs = Nanoseconds(status.st_mtim);
        key.ChangedNs = Nanoseconds(status.st_ctim);
        key.Inode = status.st_ino;
    }
    return key;
}

template <class Number> bool ReadNumber(const TIniFile& ini, const char* name, Number& value) {
    const std::string text = ini.ReadString(kSection, name, "");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The library the cache file was written for is the one at the key's path now; which formats
// it holds answers for is asked apart.
bool SameLibrary(const TIniFile& ini, const TLibraryKey& key) {
    TLibraryKey cached;
    cached.Path = ini.ReadString(kSection, "PATH", "");
    return ReadNumber(ini, "OLDSIZE", cached.Size) && ReadNumber(ini, "MTIME", cached.ModifiedNs) &&
           ReadNumber(ini, "CTIME", cached.ChangedNs) && ReadNumber(ini, "INODE", cached.Inode) &&
           cached.Path == key.Path && cached.Size == key.Size && cached.ModifiedNs == key.ModifiedNs &&
           cached.ChangedNs == key.ChangedNs && cached.Inode == key.Inode;
}

// The format of the answer kept with the library's facts; false for an answer written before the
// rate was part of it, which is for no rate in particular.
bool MainFormat(const TIniFile& ini, TVstOpeningFormat& format) {
    return ReadNumber(ini, "SAMPLERATE", format.SampleRate) &&
           ReadNumber(ini, "BLOCKLENGTH", format.BlockLength);
}

// The program opens one effect at the engine's rate to play it and at the document's to apply
// it: an answer for each format the library was opened at is kept, the first one with the
// library's facts and each other one in a section of its own, so that switching between them
// does not probe the library again every time.
// Main is the format of the answer kept with the library's facts.
std::string AnswerSection(const TVstOpeningFormat& main, const TVstOpeningFormat& format) {
    if (main == format)
        return kSection;
    return std::string(kSection) + " " + std::to_string(format.SampleRate) + "/" +
           std::to_string(format.BlockLength);
}

// The cache file holds the facts of the library at the key, and Main is the format of the answer
// kept with them. A cache without the synth-card answer is not ours to trust: probing again
// writes one.
bool KeptFor(const TIniFile& ini, const TLibraryKey& key, TVstOpeningFormat& main) {
    std::error_code error;
    return std::filesystem::is_regular_file(ini.FileName(), error) && SameLibrary(ini, key) &&
           MainFormat(ini, main) && !ini.ReadString(kSection, "ISSYNTHCARD", "").empty();
}

// The probe opens a plug-in's editor only where the program could show it.
bool DisplayNamed() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

bool ReadCache(const std::string& cacheFile, const TLibraryKey& key, TVSTDllInfo& info) {
    const TIniFile ini(cacheFile);
    TVstOpeningFormat main;
    if (!KeptFor(ini, key, main))
        return false;
    const std::string section = AnswerSection(main, key.Format);
    if (ini.ReadString(section, "ISVST", "").empty())
        return false;
    info.IsVST = ini.ReadBool(section, "ISVST", false);
    info.IsSynth = ini.ReadBool(section, "ISSYNTH", false);
    info.Name = ini.ReadString(section, "NAME", "XPlugin");
    info.IsSynthCard = ini.ReadBool(kSection, "ISSYNTHCARD", false);
    info.Reason = info.IsVST ? std::string() : ini.ReadString(section, "REASON", "");
    info.EditorChecked = ini.ReadBool(section, "EDITORCHECKED", false);
    // An editor that could not be opened then may be opened now.
    if (info.IsVST && !info.EditorChecked && DisplayNamed())
        return false;
    // A refusal must say why at every pick: one without its reason is probed again.
    return info.IsVST || info.IsSynthCard || !info.Reason.empty();
}

// Every write stores the file: ISVST, which makes a section an answer, comes last, so that a write
// cut off (a full disk, a kill) leaves no half answer behind.
void WriteAnswer(TIniFile& ini, const std::string& section, const TVSTDllInfo& info) {
    ini.WriteBool(section, "ISSYNTH", info.IsSynth);
    ini.WriteString(section, "NAME", info.IsVST ? info.Name : "");
    ini.WriteString(section, "REASON", info.Reason);
    ini.WriteBool(section, "EDITORCHECKED", info.EditorChecked);
    ini.WriteBool(section, "ISVST", info.IsVST);
}

void WriteCache(const std::string& cacheFile, const TLibraryKey& key, const TVSTDllInfo& info) {
    std::error_code error;
    {
        // Another format's answer for the same library is added beside those already kept.
        TIniFile kept(cacheFile);
        TVstOpeningFormat main;
        if (KeptFor(kept, key, main)) {
            WriteAnswer(kept, AnswerSection(main, key.Format), info);
            return;
        }
    }
    // A cache file of another library, or a damaged one, is replaced, not patched.
    std::filesystem::remove(cacheFile, error);
    TIniFile ini(cacheFile);
    WriteAnswer(ini, kSection, info);
    ini.WriteString(kSection, "OLDSIZE", std::to_string(key.Size));
    ini.WriteBool(kSection, "ISSYNTHCARD", info.IsSynthCard);
    ini.WriteString(kSection, "PATH", key.Path);
    ini.WriteString(kSection, "MTIME", std::to_string(key.ModifiedNs));
    ini.WriteString(kSection, "CTIME", std::to_string(key.ChangedNs));
    ini.WriteString(kSection, "INODE", std::to_string(key.Inode));
    ini.WriteString(kSection, "SAMPLERATE", std::to_string(key.Format.SampleRate));
    ini.WriteString(kSection, "BLOCKLENGTH", std::to_string(key.Format.BlockLength));
}

bool HasExtension(const std::string& fileName, const std::string& extension) {
    std::string actual = std::filesystem::path(fileName).extension().string();
    std::transform(actual.begin(), actual.end(), actual.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return actual == extension;
}

} // namespace

std::string PluginInfoCacheFile(const std::string& LibraryPath) {
    return gSystemDir + kCacheFolder + FileNameNoExt(LibraryPath) + ".pli";
}

TVSTDllInfo ProbeVSTDll(const std::string& LibraryPath, const TVstOpeningFormat& Format) {
    TVSTDllInfo info;
    std::error_code error;
    if (!std::filesystem::is_regular_file(LibraryPath, error)) {
        info.Reason = kReasonNoEntry;
        return info;
    }
    const std::string cacheFile = PluginInfoCacheFile(LibraryPath);
    const TLibraryKey key = KeyOf(LibraryPath, Format);
    if (ReadCache(cacheFile, key, info))
        return info;
    info = TVSTDllInfo{};
    const TVstProbeReport report = RunVstProbe(LibraryPath, Format);
    if (!report.Started) {
        // Without the helper nothing was learnt about the library: nothing is cached.
        ShowError("The plug-in probe " + VstProbeProgram() + " could not be started, so " + LibraryPath +
                  " cannot be checked.");
        return info;
    }
    info.IsVST = report.IsVST;
    info.IsSynth = report.IsVST && report.IsSynth;
    info.Name = report.IsVST ? report.Name : std::string();
    info.Reason = report.IsVST ? std::string() : report.Reason;
    info.IsSynthCard = report.IsSynthCard;
    info.EditorChecked = report.EditorChecked;
    // A library refused for its time alone may answer at the next pick, on a less busy machine.
    if (report.TimedOut)
        return info;
    if (ForceDirs(gSystemDir + kCacheFolder))
        WriteCache(cacheFile, key, info);
    else
        ReportFolderNotCreated(gSystemDir + kCacheFolder);
    return info;
}

TPluginFileKind ClassifyPluginFile(const std::string& FileName, const TVstOpeningFormat& Format) {
    TPluginFileKind kind;
    std::error_code error;
    if (!std::filesystem::exists(FileName, error))
        return kind;
    if (HasExtension(FileName, ".scd")) {
        kind.Found = true;
        kind.Kind = kPluginKindSynthCardFile;
        return kind;
    }
    const TVSTDllInfo info = ProbeVSTDll(FileName, Format);
    if (info.IsVST) {
        kind.Found = true;
        kind.Kind = kPluginKindVST;
        kind.IsSynth = info.IsSynth;
    } else if (info.IsSynthCard) {
        kind.Found = true;
        kind.Kind = kPluginKindSynthCardLibrary;
    } else if (!info.Reason.empty()) {
        // At every pick, also when the answer comes from the cache.
        ShowError(NotUsableMessage(FileName, info.Reason));
    }
    return kind;
}

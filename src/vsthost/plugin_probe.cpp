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
#include <filesystem>
#include <system_error>

namespace {

constexpr char kSection[] = "PLUGINFO";
constexpr char kCacheFolder[] = "FXPlugFilesInfo/";

bool ReadSize(const TIniFile& ini, std::int64_t& size) {
    const std::string text = ini.ReadString(kSection, "OLDSIZE", "0");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadCache(const std::string& cacheFile, std::int64_t size, TVSTDllInfo& info) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(cacheFile, error))
        return false;
    const TIniFile ini(cacheFile);
    std::int64_t oldSize = 0;
    // A cache without the synth-card answer is not ours to trust: probing again writes one.
    if (!ReadSize(ini, oldSize) || oldSize != size || ini.ReadString(kSection, "ISSYNTHCARD", "").empty())
        return false;
    info.IsVST = ini.ReadBool(kSection, "ISVST", false);
    info.IsSynth = ini.ReadBool(kSection, "ISSYNTH", false);
    info.Name = ini.ReadString(kSection, "NAME", "XPlugin");
    info.IsSynthCard = ini.ReadBool(kSection, "ISSYNTHCARD", false);
    return true;
}

void WriteCache(const std::string& cacheFile, std::int64_t size, const TVSTDllInfo& info) {
    // A damaged cache file is replaced, not patched.
    std::error_code error;
    std::filesystem::remove(cacheFile, error);
    TIniFile ini(cacheFile);
    ini.WriteBool(kSection, "ISVST", info.IsVST);
    ini.WriteBool(kSection, "ISSYNTH", info.IsSynth);
    ini.WriteString(kSection, "NAME", info.IsVST ? info.Name : "");
    ini.WriteString(kSection, "OLDSIZE", std::to_string(size));
    ini.WriteBool(kSection, "ISSYNTHCARD", info.IsSynthCard);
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

TVSTDllInfo ProbeVSTDll(const std::string& LibraryPath) {
    TVSTDllInfo info;
    std::error_code error;
    if (!std::filesystem::is_regular_file(LibraryPath, error)) {
        info.Reason = kReasonNoEntry;
        return info;
    }
    const std::string cacheFile = PluginInfoCacheFile(LibraryPath);
    const std::int64_t size = GetFileSizeByName(LibraryPath);
    if (ReadCache(cacheFile, size, info))
        return info;
    const TVstProbeReport report = RunVstProbe(LibraryPath);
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
    if (ForceDirs(gSystemDir + kCacheFolder))
        WriteCache(cacheFile, size, info);
    else
        ReportFolderNotCreated(gSystemDir + kCacheFolder);
    return info;
}

TPluginFileKind ClassifyPluginFile(const std::string& FileName) {
    TPluginFileKind kind;
    std::error_code error;
    if (!std::filesystem::exists(FileName, error))
        return kind;
    if (HasExtension(FileName, ".scd")) {
        kind.Found = true;
        kind.Kind = kPluginKindSynthCardFile;
        return kind;
    }
    const TVSTDllInfo info = ProbeVSTDll(FileName);
    if (info.IsVST) {
        kind.Found = true;
        kind.Kind = kPluginKindVST;
        kind.IsSynth = info.IsSynth;
    } else if (info.IsSynthCard) {
        kind.Found = true;
        kind.Kind = kPluginKindSynthCardLibrary;
    } else if (!info.Reason.empty()) {
        ShowError(NotUsableMessage(FileName, info.Reason));
    }
    return kind;
}

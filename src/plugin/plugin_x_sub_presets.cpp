/*
 * Stores and recalls sub-presets, named sets of values for one group of parameters, and moves them
 * to and from disk. Single sub-presets, whole banks and a file used as clipboard share one folder
 * per group. Changes to the stored sub-presets and recalled parameter values are made under the
 * DSP lock, while questions and messages to the user stay outside it. The last methods append the
 * sub-presets to the plug-in's chunk and a small trailer to its state, each after the base class
 * has written its own part.
 */
#include "plugin/dsp_plugin_x.h"

#include "base/file_dialogs.h"
#include "base/file_helpers.h"
#include "base/file_stream.h"
#include "base/folders.h"
#include "base/input_box.h"
#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "base/stream_errors.h"
#include "base/stream_helpers.h"
#include "base/string_helpers.h"
#include "platform/dsp_lock.h"
#include "plugin/data_reader.h"

#include <filesystem>

namespace {

// PasteSubPreset refuses any other number, so this has to change whenever the layout written by
// CopySubPreset does.
constexpr int32_t kClipboardVersion = 28;
constexpr char kClipboardFile[] = "copydata.dtx";
constexpr char kSubPresetStateTag[] = "dXPx";
constexpr uint16_t kStateVersion = 1;
constexpr char kPresetFilter[] = "Plovera Sub-Preset(*.spi)|*.spi";
constexpr char kBankFilter[] = "Plovera Sub-Presets(*.spf)|*.spf";

FileDialogRequest Request(const char* Title, const char* Ext, const char* Filter, const std::string& Folder) {
    FileDialogRequest request;
    request.Title = Title;
    request.DefaultExt = Ext;
    request.Filter = Filter;
    request.InitialDir = Folder;
    return request;
}

// The error_code overload reports failure by value, so an unreadable path counts as missing
// instead of throwing. A folder does not count as a file.
bool Exists(const std::string& FileName) {
    std::error_code error;
    return std::filesystem::is_regular_file(FileName, error);
}

} // namespace

// Returns the index of the stored sub-preset, or -1 if the group is unknown, the user cancels or
// the name is blank. Trimming serves the blank test alone; the name is stored as typed.
int32_t TDSPPLuginX::SaveSubPresetHere(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group == nullptr) {
        return -1;
    }
    std::string name = group->CurrentName;
    if (!InputQuery("Save Sub Preset", "Name...", name) || Trim(name).empty()) {
        return -1;
    }
    // Taken after the question is answered, so the lock is not held while the user types.
    TDspLockGuard lock;
    return SubPresets.Store(Id, name);
}

// Index may be the -1 of a failed read; it is ignored like any other index out of range.
void TDSPPLuginX::SelectSubPreset(int32_t Id, int32_t Index) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group == nullptr || Index < 0 || Index >= group->NumSubPresets()) {
        return;
    }
    const TSubPreset& preset = group->SubPresets[static_cast<std::size_t>(Index)];
    group->CurrentName = preset.Name;
    TDspLockGuard lock;
    // Stops at the shorter list: a sub-preset with three values in a group of five sets the first
    // three parameters and leaves the other two alone.
    for (std::size_t i = 0; i < group->ParamIndices.size() && i < preset.Values.size(); ++i) {
        SetParamNormalized(group->ParamIndices[i], preset.Values[i]);
    }
}

// A refusal is told after the lock is left: playback waits for the DSP lock, and a message box
// stays up until the user answers it.
int32_t TDSPPLuginX::ReadSubPreset(TStream& Stream, int32_t Id, bool MatchByName, bool Check) {
    std::string refusal;
    int32_t index = -1;
    {
        TDspLockGuard lock;
        index = SubPresets.ReadSubPreset(Stream, Id, MatchByName, Check, refusal);
    }
    if (!refusal.empty()) {
        ShowInfo(refusal);
    }
    return index;
}

void TDSPPLuginX::ReadSubPresetGroup(TStream& Stream, int32_t Id, bool Clear, bool Check) {
    std::string refusal;
    {
        TDspLockGuard lock;
        SubPresets.ReadGroup(Stream, Id, Clear, Check, refusal);
    }
    if (!refusal.empty()) {
        ShowInfo(refusal);
    }
}

void TDSPPLuginX::ReadSubPresetBlock(TStream& Stream, bool Clear) {
    TDspLockGuard lock;
    SubPresets.ReadBlock(Stream, Clear);
}

void TDSPPLuginX::ClearSubPresetGroup(TSubPresetGroup& Group) {
    TDspLockGuard lock;
    SubPresets.Clear(Group);
}

void TDSPPLuginX::ClearAllSubPresets() {
    TDspLockGuard lock;
    SubPresets.ClearAll();
}

// Creates the folder as a side effect, even when the caller is just testing for a file. The result
// ends in a slash, so file names can be appended directly.
std::string TDSPPLuginX::SubPresetFolder(const std::string& GroupName) {
    const std::string folder = JoinPath(gPresetsDir, "SubPresets/" + Trim(GroupName)) + "/";
    ForceDirs(folder);
    return folder;
}

// Writes the parameters' present values, not those of a stored sub-preset: version, count, then
// one float per parameter in group order. As the clipboard is a file, another instance that uses
// the same presets folder can paste it.
void TDSPPLuginX::CopySubPreset(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group == nullptr) {
        return;
    }
    TFileStream file(SubPresetFolder(group->GroupName) + kClipboardFile, TFileMode::Create);
    WriteInt32(file, kClipboardVersion);
    WriteInt32(file, group->NumParams());
    for (const int16_t param : group->ParamIndices) {
        WriteFloat(file, GetParamNormalized(param));
    }
}

bool TDSPPLuginX::CanPasteSubPreset(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    return group != nullptr && Exists(SubPresetFolder(group->GroupName) + kClipboardFile);
}

void TDSPPLuginX::PasteSubPreset(int32_t Id) {
    if (!CanPasteSubPreset(Id)) {
        return;
    }
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    TFileStream file(SubPresetFolder(group->GroupName) + kClipboardFile, TFileMode::OpenRead);
    TDataReader in(file);
    // The values are gathered here first, so a file that ends too early changes no parameter at
    // all.
    std::vector<float> values;
    try {
        // The order of the two reads matters: && evaluates left to right, matching the order in
        // which version and count were written.
        if (in.Int32() != kClipboardVersion || in.Int32() != group->NumParams()) {
            return; // another version's or another group's values
        }
        for (int32_t i = 0; i < group->NumParams(); ++i) {
            values.push_back(in.Float());
        }
    } catch (const EReadError&) {
        return;
    }
    TDspLockGuard lock;
    for (std::size_t i = 0; i < values.size(); ++i) {
        SetParamNormalized(group->ParamIndices[i], values[i]);
    }
}

void TDSPPLuginX::SaveSubPresetToDisk(int32_t Id) {
    // The sub-preset joins the group before the file dialog opens, so cancelling that dialog still
    // leaves it stored in memory. An index of 0 or more also means that the group exists, which is
    // why the pointer below is not tested.
    const int32_t index = SaveSubPresetHere(Id);
    if (index < 0) {
        return;
    }
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    FileDialogRequest request =
        Request("Save Sub-Preset", "spi", kPresetFilter, SubPresetFolder(group->GroupName));
    request.FileName = MakeValidFileName(group->SubPresets[static_cast<std::size_t>(index)].Name);
    request.OverwritePrompt = true;
    std::string chosen;
    if (!SaveFileDialog(request, chosen)) {
        return;
    }
    TFileStream file(chosen, TFileMode::Create);
    WriteSubPreset(file, Id, index);
}

void TDSPPLuginX::LoadSubPreset(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group == nullptr) {
        return;
    }
    FileDialogRequest request =
        Request("Load Sub-Preset", "spi", kPresetFilter, SubPresetFolder(group->GroupName));
    request.FileMustExist = true;
    std::string chosen;
    // Cancelling the dialog leaves the group and the parameters as they were.
    if (OpenFileDialog(request, chosen)) {
        LoadSubPresetFile(Id, chosen);
    }
}

// The file is read whole before the DSP lock is taken, and the lock is held only while the
// record goes into the group and its values into the parameters.
void TDSPPLuginX::LoadSubPresetFile(int32_t Id, const std::string& FileName) {
    TMemoryStream file;
    try {
        file.LoadFromFile(FileName);
    } catch (const EStreamError&) {
        // told below, as a file that holds no sub-preset
    }
    const int32_t index = ReadSubPreset(file, Id, true, true);
    // A record that is not there, or not whole, leaves the stream where it was; one of another
    // group is read past its header and has told the user so already.
    if (file.Position() == 0) {
        ReportInvalid("sub-preset", FileName + " holds no whole sub-preset.");
        return;
    }
    // A sub-preset refused as belonging to another group can arrive here with a negative index,
    // which SelectSubPreset ignores.
    SelectSubPreset(Id, index);
}

void TDSPPLuginX::SaveSubPresetBank(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group == nullptr) {
        return;
    }
    FileDialogRequest request =
        Request("Save Sub-Preset Bank", "spf", kBankFilter, SubPresetFolder(group->GroupName));
    // Together with the folder and extension, this proposes the very path that
    // ReloadDefaultSubPresetBanks looks for, so a bank saved under the suggested name becomes the
    // group's default.
    request.FileName = MakeValidFileName(group->GroupName);
    request.OverwritePrompt = true;
    std::string chosen;
    if (!SaveFileDialog(request, chosen)) {
        return;
    }
    TFileStream file(chosen, TFileMode::Create);
    WriteSubPresetGroup(file, Id);
}

void TDSPPLuginX::LoadSubPresetBank(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group == nullptr) {
        return;
    }
    FileDialogRequest request =
        Request("Open Sub-Presets Bank", "spf", kBankFilter, SubPresetFolder(group->GroupName));
    request.FileMustExist = true;
    std::string chosen;
    if (!OpenFileDialog(request, chosen)) {
        return;
    }
    // Asked once a file has been chosen and before ReadSubPresetGroup takes the lock. The answer
    // decides whether that call is told to clear the group.
    const bool clear = AskYesNo("Clear existing sub-presets for the group?");
    TMemoryStream file;
    file.LoadFromFile(chosen);
    ReadSubPresetGroup(file, Id, clear, true);
}

// Replaces the contents of each group that has a default bank file; groups without one keep
// theirs. The loop holds a reference into Groups, so reading a bank must not add or remove groups.
void TDSPPLuginX::ReloadDefaultSubPresetBanks() {
    for (const TSubPresetGroup& group : SubPresets.Groups) {
        const std::string name =
            SubPresetFolder(group.GroupName) + MakeValidFileName(group.GroupName) + ".spf";
        if (Exists(name)) {
            TMemoryStream file;
            file.LoadFromFile(name);
            ReadSubPresetGroup(file, group.GroupId, true, true);
        }
    }
}

void TDSPPLuginX::ClearSubPresetsAsked(int32_t Id) {
    TSubPresetGroup* group = FindSubPresetGroup(Id);
    if (group != nullptr && AskYesNo("Clear these sub-presets?")) {
        ClearSubPresetGroup(*group);
    }
}

void TDSPPLuginX::ClearAllSubPresetsAsked() {
    if (AskYesNo("Clear all sub-presets?")) {
        ClearAllSubPresets();
    }
}

// The sub-presets follow the base data in a full chunk and are left out of a single program.
// ReadChunk relies on this order.
int32_t TDSPPLuginX::WriteChunk(TStream& Stream, bool ProgramOnly) {
    int32_t written = TDSPBasePlugin::WriteChunk(Stream, ProgramOnly);
    if (!ProgramOnly) {
        written += WriteSubPresetBlock(Stream);
    }
    return written;
}

int32_t TDSPPLuginX::ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) {
    const int32_t read = TDSPBasePlugin::ReadChunk(Stream, Size, ProgramOnly);
    // A base result of 0 is passed on, and a chunk with nothing after the base part leaves the
    // present sub-presets untouched instead of clearing them.
    if (read == 0 || ProgramOnly || read >= Size) {
        return read;
    }
    // The sub-presets are read from a copy of the rest of the chunk, so nothing beyond it is
    // touched.
    const int64_t start = Stream.Position();
    TMemoryStream rest;
    // Limited by both the declared size and what the stream holds: with Size 1000, 600 read and
    // 250 remaining, 250 bytes are copied.
    rest.CopyFrom(Stream, std::min<int64_t>(Size - read, Stream.Remaining()));
    rest.SetPosition(0);
    ReadSubPresetBlock(rest, true);
    // Copying moved the stream past the whole rest, so it is set back to the end of what the block
    // used. If that was 180 bytes after a base part of 600, the result is 780.
    Stream.SetPosition(start + rest.Position());
    return read + static_cast<int32_t>(rest.Position());
}

int32_t TDSPPLuginX::WriteState(TStream& Stream) {
    const int32_t written = TDSPBasePlugin::WriteState(Stream);
    // The trailer is 7 bytes: 4 of tag, 2 of version and 1 for StayOnTop. ReadState expects the
    // same sizes in the same order.
    Stream.WriteBuffer(kSubPresetStateTag, 4);
    WriteInt16(Stream, static_cast<int16_t>(kStateVersion));
    WriteUInt8(Stream, static_cast<uint8_t>(StayOnTop));
    return written;
}

bool TDSPPLuginX::ReadState(TStream& Stream) {
    const bool read = TDSPBasePlugin::ReadState(Stream);
    TDataReader in(Stream);
    // The length is tested first, so a state that ends without a full trailer is accepted and
    // StayOnTop keeps its value. The method's result reflects the base part alone.
    if (in.Remaining() >= 7 && in.Tag(kSubPresetStateTag, 4)) {
        // Read to step over it; the number is not compared, so a new version must keep StayOnTop
        // as the next byte.
        in.Int16(); // the version
        StayOnTop = in.UInt8();
    }
    return read;
}

/*
 * Loads and saves programs and banks by file name, converts banks of the old .pch format, and runs
 * the dialogs and the stepping through a folder of presets. A dialog command picks a file,
 * compares its identifier where that applies, and hands the name to the load or save method, which
 * passes a stream to the readers and writers of the fxp and fxb layouts. Saving builds the whole
 * file in memory before the disk is touched. Stream errors thrown by the load and save methods are
 * turned into messages in Reported, so code that calls these methods directly has to catch them
 * itself.
 */
#include "base/file_dialogs.h"
#include "base/file_helpers.h"
#include "base/file_stream.h"
#include "base/ini_helpers.h"
#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "dsp/numeric_helpers.h"
#include "platform/random.h"
#include "plugin/data_reader.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/file_saving.h"
#include "plugin/fx_file_headers.h"
#include "plugin/program_chunk.h"
#include "plugin/synth_card_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char kBrowseSection[] = "BROWSEPRESETS";
constexpr char kFactoryBankQuestion[] =
    "That is the plugin's factory bank. It will be replaced if or when you upgrade "
    "the software. Are you sure you want to overwrite it?";

// Taking each character as unsigned char keeps bytes above 127 in the range that std::tolower
// accepts.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string LowerExtension(const std::string& fileName) {
    return Lower(fs::path(fileName).extension().string());
}

// An empty name, a folder or a path that cannot be examined counts as missing; the error_code
// overload keeps the last case from throwing.
bool FileExists(const std::string& fileName) {
    std::error_code error;
    return !fileName.empty() && fs::is_regular_file(fileName, error);
}

// Writes what Write puts into a memory stream to the file in one piece.
template <class Write> void SaveFile(const std::string& fileName, Write write) {
    // If write throws, SaveAtomically is not reached and a file already there keeps its content.
    TMemoryStream data;
    write(data);
    SaveAtomically(fileName, data);
}

// The normalised value of a value of an old synth-card bank, by the parameter's conversion.
float LegacyValue(const ParamDescriptor& desc, int32_t stored) {
    const double v = stored;
    const double range = double{desc.MaxValue} - desc.MinValue;
    switch (desc.LegacyScale) {
    case 1:
        // Timecents from -13160 to 12000 become 0 to 1: -13160 gives 0 / 25160 and 12000 gives
        // 25160 / 25160.
        return static_cast<float>((MsToTimecents(static_cast<float>(v)) + 13160.0) / 25160.0);
    case 2:
        // Linear between the limits: with a minimum of -10 and a maximum of 30, a stored 10 gives
        // 20 / 40 = 0.5.
        return static_cast<float>((v - desc.MinValue) / range);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
        // Brings the stored number to an amplitude. In scales 3 to 6 the amplitude 1 is stored as
        // 100, 64, 1000 and 127 in turn; scale 7 doubles the number.
        const double x = desc.LegacyScale == 3   ? v * 0.01
                         : desc.LegacyScale == 4 ? v / 64
                         : desc.LegacyScale == 5 ? v * 0.001
                         : desc.LegacyScale == 6 ? v / 127
                                                 : v * 2;
        // Maps -60 dB to 0 and 0 dB to 1000, so -30 dB gives 500. The level is taken from the
        // absolute value and the sign is put back afterwards, because a negative amplitude has no
        // logarithm.
        double g = (AmpToDB(static_cast<float>(std::abs(x))) + 60.0) / 60.0 * 1000.0;
        if (x < 0) {
            g = -g;
        }
        return static_cast<float>((g - desc.MinValue) / range);
    }
    default:
        // MaxInt is widened before the subtraction, so a wide integer range cannot overflow. With
        // limits 0 and 4, a stored 1 gives 0.25.
        return static_cast<float>((v - desc.MinInt) / (static_cast<double>(desc.MaxInt) - desc.MinInt));
    }
}

// The preset files of a folder: each sub-folder's first (sorted, recursively), then its own.
void CollectPresets(const fs::path& folder, std::vector<std::string>& files) {
    // A folder that cannot be opened adds nothing: with an error_code the iterator then starts at
    // its end.
    std::vector<fs::path> folders;
    std::vector<fs::path> presets;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory(error)) {
            folders.push_back(entry.path());
        } else if (LowerExtension(entry.path().string()) == ".fxp") {
            presets.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order. StepPreset remembers a position and not a name, so
    // the list must come out in the same order on each call.
    std::sort(folders.begin(), folders.end());
    std::sort(presets.begin(), presets.end());
    for (const fs::path& sub : folders) {
        CollectPresets(sub, files);
    }
    for (const fs::path& preset : presets) {
        files.push_back(preset.string());
    }
}

} // namespace

// A missing file gives false without a message; damaged content is reported by ReadFxpStream.
bool TDSPBasePlugin::LoadProgramFile(const std::string& FileName) {
    if (!FileExists(FileName)) {
        return false;
    }
    TMemoryStream file;
    file.LoadFromFile(FileName);
    return ReadFxpStream(file);
}

void TDSPBasePlugin::SaveProgramFile(const std::string& FileName) {
    SaveFile(FileName, [this](TStream& stream) { WriteFxpFile(stream); });
}

void TDSPBasePlugin::SaveBankToFile(const std::string& FileName) {
    SaveFile(FileName, [this](TStream& stream) { WriteBankFile(stream); });
}

// Converts a bank of the old format into the current programs. The file is loaded completely
// before the lock is taken, so a bank that is refused or damaged leaves the programs as they were.
bool TDSPBasePlugin::ImportPch(const std::string& FileName) {
    TSynthCardFile bank;
    bank.SkipCount = 4;
    bank.FileName = FileName;
    try {
        if (!bank.Load()) {
            ReportInvalid("bank", FileName + " is no bank of the old format.");
            return false;
        }
    } catch (const EDamagedData& error) {
        ReportDamage("bank", error);
        return false;
    }
    TProgramsLock lock(*this);
    // The shortest of the three limits wins: a file of 200 presets loaded into 64 programs fills
    // 64.
    const std::size_t presets = std::min({bank.Presets.size(), Programs.size(), std::size_t{128}});
    for (std::size_t i = 0; i < presets; ++i) {
        const TSynthCardPreset& preset = bank.Presets[i];
        const std::string name = Trim(preset.Name);
        // Skipping leaves the program at this position as it was; later presets keep their own
        // positions and do not move up.
        if (name.empty() || name == "!e") {
            continue; // an empty slot
        }
        TDSPPluginProgram& program = Programs[i];
        program.Name = preset.Name;
        // The first ten parameters are the framework's own: an old bank never sets them.
        for (std::size_t j = 0; j < preset.Values.size(); ++j) {
            const auto p = static_cast<int32_t>(j) + 10;
            const ParamDescriptor* desc = ValueDescriptor(p);
            // Value 0 belongs to parameter 10, value 1 to parameter 11 and so on. Values without a
            // descriptor or without a slot in the program are dropped, so a bank with more values
            // than the plug-in has parameters still loads.
            if (!desc || p >= NumParamsDeclared || p >= static_cast<int32_t>(program.Values.size())) {
                continue;
            }
            // A stored number may lie outside the parameter's present limits, which would give a
            // result below 0 or above 1.
            program.Values[static_cast<std::size_t>(p)] =
                ClampNormalized(LegacyValue(*desc, preset.Values[j]));
            ParameterChanged(p);
        }
    }
    return true;
}

// An existing file that is no .pch is opened directly. Otherwise the old bank is looked for,
// either the .pch asked for or the one of the same name: a missing Lead.fxb is made from Lead.pch,
// which is then removed. With neither there, a missing .fxb is created from the current programs.
void TDSPBasePlugin::LoadBankFile(const std::string& FileName, bool OldVersion) {
    const std::string extension = LowerExtension(FileName);
    if (FileExists(FileName) && extension != ".pch") {
        TMemoryStream file;
        file.LoadFromFile(FileName);
        // Version 2 makes OpenBankFile expect four bytes ahead of the chunk. The bank takes the
        // file's title only when the load succeeded.
        if (OpenBankFile(file, OldVersion ? 2 : kChunkVersion)) {
            BankName = ExtractFileTitle(FileName);
        }
        return;
    }
    const std::string oldBank = extension == ".pch" ? FileName : ReplaceFileExt(FileName, ".pch");
    if (FileExists(oldBank)) {
        // A failed import ends here, before anything is written or removed.
        if (!ImportPch(oldBank)) {
            return;
        }
        if (extension != ".pch") {
            // The bank that was asked for replaces the old one beside it.
            SaveBankToFile(FileName);
            // The removal must follow the save: when the save throws, the old bank is still there.
            // A removal that fails is ignored.
            std::error_code error;
            fs::remove(oldBank, error);
        } else if (const std::string converted = ReplaceFileExt(FileName, ".fxb"); !FileExists(converted)) {
            // The old bank the user picked stays; the converted one goes beside it when that name is free.
            SaveBankToFile(converted);
        }
    } else if (extension == ".fxb") {
        SaveBankToFile(FileName); // a missing bank is made from the current programs
    }
}

void TDSPBasePlugin::LoadFactoryBank() {
    LoadBankFile(GetFactoryBankName(), false);
}

// Compares the identifier in the file's header with the plug-in's own before anything is loaded.
// Programs and banks hold it at the same offset, so one test serves both.
bool TDSPBasePlugin::IsOwnFile(const std::string& FileName) {
    TFileStream file(FileName, TFileMode::OpenRead);
    TDataReader in(file);
    // The identifier fills bytes 16 to 19, hence at least 20 bytes.
    if (in.Remaining() < 20 || !in.PeekTag(0, "CcnK", 4)) {
        return true; // no header to compare: the reader tells what is wrong
    }
    in.Skip(16);
    if (in.BigInt32() == UniqueID) {
        return true;
    }
    ReportInvalid("program", "");
    return false;
}

FileDialogRequest TDSPBasePlugin::PresetDialogRequest(const std::string& Title, const std::string& DefaultExt,
                                                      const std::string& Filter) {
    FileDialogRequest request;
    request.Title = Title;
    request.DefaultExt = DefaultExt;
    request.Filter = Filter;
    // Starts in the folder that RunPresetDialog last stored under this effect's name.
    request.InitialDir = IniReadString(kBrowseSection, GetEffectName(), GetInstrumentName());
    return request;
}

// Save selects the dialog as well as its check: opening demands an existing file, saving asks
// before overwriting. The folder is remembered only after the user has confirmed a file.
bool TDSPBasePlugin::RunPresetDialog(FileDialogRequest Request, bool Save, std::string& Chosen) {
    Request.FileMustExist = !Save;
    Request.OverwritePrompt = Save;
    if (!(Save ? SaveFileDialog(Request, Chosen) : OpenFileDialog(Request, Chosen))) {
        return false;
    }
    IniWriteString(kBrowseSection, GetEffectName(), ExtractPathPart(Chosen));
    return true;
}

namespace {

// Runs a command of a dialog; a file that cannot be read or written is told to the user.
template <class Command> bool Reported(Command command) {
    // Exceptions other than EStreamError pass through to the caller.
    try {
        return command();
    } catch (const EStreamError& error) {
        ShowError(error.what());
        return false;
    }
}

} // namespace

bool TDSPBasePlugin::OpenBankDialog(bool OldVersion) {
    std::string file;
    if (!RunPresetDialog(PresetDialogRequest("Open Bank", "fxb",
                                             "VST Program Files(*.fxb)|*.fxb|Old Plovera Bank(*.pch)|*.pch"),
                         false, file)) {
        return false;
    }
    return Reported([&] {
        // Recovering a bank reads banks saved under another identifier on purpose.
        if (!OldVersion && LowerExtension(file) != ".pch" && !IsOwnFile(file)) {
            return false;
        }
        // LoadBankFile returns nothing, so true means that the load was run; a damaged bank has
        // already been reported by the reader.
        LoadBankFile(file, OldVersion);
        return true;
    });
}

bool TDSPBasePlugin::SaveBankDialog() {
    FileDialogRequest request = PresetDialogRequest("Save Bank", "fxb", "VST Program Files(*.fxb)|*.fxb");
    request.FileName = BankName;
    std::string file;
    if (!RunPresetDialog(request, true, file)) {
        return false;
    }
    // Compared without regard to case, so a name typed in other capitals still brings up the
    // question.
    if (Lower(file) == Lower(GetFactoryBankName()) && !AskYesNo(kFactoryBankQuestion)) {
        return false;
    }
    return Reported([&] {
        SaveBankToFile(file);
        return true;
    });
}

bool TDSPBasePlugin::OpenPresetDialog() {
    std::string file;
    if (!RunPresetDialog(PresetDialogRequest("Open Preset", "fxp", "VST Preset Files(*.fxp)|*.fxp"), false,
                         file)) {
        return false;
    }
    // The identifier is compared first, so a program of another plug-in is refused before any of
    // it is loaded.
    return Reported([&] { return IsOwnFile(file) && LoadProgramFile(file); });
}

bool TDSPBasePlugin::SavePresetDialog() {
    FileDialogRequest request = PresetDialogRequest("Save Preset", "fxp", "VST Preset Files(*.fxp)|*.fxp");
    request.FileName = GetProgramName(fCurrentProgram);
    std::string file;
    if (!RunPresetDialog(request, true, file)) {
        return false;
    }
    // The name must be set before the write, because the file's header takes it from the program.
    // It stays when the save fails, so the display is updated in both cases.
    SetProgramName(fCurrentProgram, ExtractFileTitle(file));
    const bool saved = Reported([&] {
        SaveProgramFile(file);
        return true;
    });
    PostDisplayUpdate();
    return saved;
}

// Loads a neighbouring preset of the instrument's folder: a negative Direction steps back, zero
// picks at random, a positive one steps on. The folder is read afresh each time, so added and
// deleted files are noticed.
void TDSPBasePlugin::StepPreset(int32_t Direction) {
    const std::string folder = GetInstrumentName();
    std::vector<std::string> files;
    if (!folder.empty()) {
        CollectPresets(folder, files);
    }
    if (files.empty()) {
        return;
    }
    RandomSeedFromClock();
    const auto count = static_cast<int32_t>(files.size());
    int32_t index = 0;
    if (Direction < 0) {
        // Both ends wrap: with five files, back from 0 gives 4 and on from 4 gives 0.
        index = LastPresetIndex - 1 < 0 ? count - 1 : LastPresetIndex - 1;
    } else if (Direction == 0) {
        index = RandomInt(count);
    } else {
        index = LastPresetIndex + 1 >= count ? 0 : LastPresetIndex + 1;
    }
    // The folder may have shrunk since the last step: going back from 9 gives 8, which three
    // remaining files cut to 2.
    index = std::min(index, count - 1);
    // Stored before the load, so a file that cannot be read is passed on the next step instead of
    // being tried again.
    LastPresetIndex = index;
    Reported([&] { return LoadProgramFile(files[static_cast<std::size_t>(index)]); });
    RefreshAfterChange();
}

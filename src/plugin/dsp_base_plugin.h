#pragma once

#include "base/file_dialogs.h"
#include "dsp/dsp_base_control.h"
#include "engine/postback.h"
#include "plugin/midi_state.h"
#include "plugin/param_ctrl_map.h"
#include "plugin/param_descriptor.h"
#include "plugin/tempo_clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDataReader;
class TSPThemeGUIControl;
struct TBankChunk;
struct TProgramBlock;

// One program: its name and the normalised value of every parameter.
struct TDSPPluginProgram {
    std::string Name;
    std::vector<float> Values;
};
using TDSPPluginPrograms = std::vector<TDSPPluginProgram>;

// What a plug-in keeps per parameter besides the descriptor.
struct TParamState {
    float Value = 0; // the value of a global parameter; the source new programs are filled from
    int16_t Controllers[3] = {-1, -1, -1}; // controller numbers shown for the parameter, -1 none
    TSPThemeGUIControl* Control = nullptr; // the editor control bound to the parameter
};

// What the readers of plain parameter lists tell the plug-in before they load.
struct TFxLoadInfo {
    int32_t Version;
    int32_t UniqueID;
    int32_t ProgramVersion;
    int32_t NumPrograms;
};

// Where the links of a plug-in's inputs come from: one {port, link} pair per link.
struct TXInputMapEntry {
    int32_t Port = 0;
    int32_t Link = 0;
};
using TXInputMap = std::vector<TXInputMapEntry>;

// Settings every plug-in of the process shares, kept in the global settings ini.
extern int32_t gResetCCMode;   // controllers reset: 1 before a program change, 2 after, 3 never
extern int32_t gTempoSyncMode; // 1 host coarse, 2, 6 own clock
extern int32_t gModResolution; // 1..12, 255 forces every plug-in to 1
extern int32_t gPluginTheme;   // 100 Default, 102 Gray, 103 Gray And Blue, 104 Teal, 105 Blue

// The base of every plug-in, built-in effect or hosted VST: described parameters with a
// normalised value (0..1) in each program, or once for a global parameter; the current program;
// the update, lock and processing brackets through which hosts and editors change values; the
// MIDI controller state.
//
// Threads: values are written on the window thread and read by the processing thread between
// BeginProcess and EndProcess. A program change outside LockPrograms is only marked and applied
// at the next BeginProcess, so values never change in the middle of a block.
class TDSPBasePlugin : public TDSPBaseControl {
public:
    TDSPBasePlugin();
    ~TDSPBasePlugin() override;

    // Descriptors. The array is shared through gParamsInfoManager under ParamsInfoKey: Count > 0
    // takes the array of the key with Count descriptors, 0 gives it back. ParamStates follows.
    virtual void AllocParamInfos(int32_t Count);
    // Descriptor Index to fill; throws std::out_of_range for an index without one.
    ParamDescriptor& ParamInfo(int32_t Index);
    const ParamDescriptor& ParamInfo(int32_t Index) const;
    // ParamsInfoKey := "abcde" + PluginName + the decimal UniqueID + the class's name.
    virtual void MakeParamsInfoKey();
    // Every parameter's state value becomes its descriptor's default.
    virtual void LoadParamDefaults();
    // UniqueID from four characters, the first in the highest byte; then MakeParamsInfoKey.
    virtual void SetUniqueID(char C1, char C2, char C3, char C4);
    void SetNumParams(int32_t Count);

    // Values. Readers take the global value of a global parameter, else the current program's;
    // setters clamp and end with ParameterChanged. An index without a parameter (or no current
    // program) reads 0 and writes nothing.
    virtual int32_t GetParamInt(int32_t Index);
    virtual float GetParamFloat(int32_t Index);
    virtual float GetParamNormalized(int32_t Index);
    virtual int16_t GetParamDisplayKind(int32_t Index);
    virtual void SetParamFloat(int32_t Index, float Value);
    virtual void SetParamValue(int32_t Index, float Value);
    virtual void SetParamNormalized(int32_t Index, float Value);
    // Sets a value of program Program (the global value of a global parameter) without
    // ParameterChanged.
    void SetProgramParam(int32_t Program, int32_t Index, float Value);
    int32_t GetProgramParamInt(int32_t Program, int32_t Index);
    // The sample count of a time parameter in milliseconds, or in ticks (MsPerTick) when the unit
    // parameter is 1, at the context's rate.
    int32_t ParamTimeToSamples(int32_t TimeParam, int32_t UnitParam);
    // Centre + Amount x (uniform -1..1), limited to 0..1; RandomizeParams re-seeds from the clock.
    virtual void RandomizeParams(int32_t First, int32_t Count, float Centre, float Amount);
    virtual void RandomizeParam(int32_t Index, float Centre, float Amount);

    // Programs.
    virtual void ClearPrograms();
    // NumPrograms programs of NumParams values each, filled from the parameter states.
    void InitPrograms(bool ClearNames);
    // Selects a program (an index outside the programs is ignored): applied at once inside
    // LockPrograms, otherwise at the next BeginProcess.
    virtual void SetProgram(int32_t Index);
    int16_t CurrentProgram() const { return fCurrentProgram; }
    void ReloadProgram();
    virtual void SetProgramName(int32_t Index, const std::string& Name);
    virtual std::string GetProgramName(int32_t Index);
    // Program 0 is named "Default" when every name is blank.
    virtual void EnsureProgramNames();
    // "<n>-<name>" for every program; the list is replaced.
    virtual void GetProgramList(std::vector<std::string>& List);
    virtual void GetBankList(std::vector<std::string>& List);
    // Copies the current program's values and name to Target and selects it; false for a target
    // outside the programs.
    virtual bool CopyProgram(int32_t Target);
    // CopyProgram under the lock; Target -1 asks the user where, -2 takes the first program
    // without a name from the current one on (asking when there is none).
    bool CopyProgramTo(int32_t Target);
    // Asks for a new name of program Index (-1 the current one); a blank name is accepted only
    // after a warning, as such a program is saved without its values.
    bool RenameProgram(int32_t Index);
    void ClearProgramNames();
    // Multiplies parameter Index by Factor in every program (a global parameter once), limited to
    // 0..1; false for an index without a parameter or a negative factor.
    bool ScaleParameter(int32_t Index, float Factor);
    // Asks which parameter to scale by which percentage, and scales it; true when it was.
    bool ScaleParameterDialog();
    void ShowAbout();

    // Defaults.
    void SetParamDefault(int32_t Program, int32_t Index);
    virtual void SetAllParamsDefault();
    void SetParamRangeDefault(int32_t First, int32_t Count);
    void ResetParam(int32_t Index);
    void ResetProgram(int32_t Index, bool Notify);
    void ResetAllPrograms();

    // Brackets. BeginUpdate/EndUpdate reset the MIDI controllers by the mode in force.
    virtual void BeginUpdate(bool Rebuild);
    virtual void EndUpdate(bool Rebuild);
    // ParameterChanged for every parameter inside an update bracket and the lock.
    virtual void UpdateAllParams();
    // The global DSP lock, shared with the audio threads.
    void Lock();
    void Unlock();
    // Lock, and inside it program changes apply at once (file readers and writers work here).
    void LockPrograms();
    void UnlockPrograms();
    // Marks processing and applies a pending program change first.
    virtual void BeginProcess();
    virtual void EndProcess();

    // MIDI controllers.
    // Converts the controller's value by its kind into ControllerOutputs.
    virtual void ControllerChanged(int32_t Channel, int32_t Controller);
    virtual void ResetMidiState(uint8_t Channel);
    // Resets the state of channels 0..15 under the lock.
    void ResetControllers();

    // Controller map. ResetControllerMap rebuilds it from the defaults; the base's default maps
    // every parameter from 10 on to an NRPN number when MapParamsByNRPN is set.
    virtual void ResetControllerMap();
    virtual void SetDefaultControllerMap();
    virtual void MapParamsToNRPN();
    // AddMapping (Type, Kind, p, the next free number) for p = First .. Limit - 1.
    virtual void MapParamRange(int32_t Type, uint8_t Kind, int32_t First, int32_t Limit);
    void MapParamToNRPN(int32_t Index);
    // Told after each rebuild of the controller map, in this order.
    virtual void BuildControllerMap() {}
    virtual void ControllerMapChanged() {}

    // Programs and banks in streams: program files (".fxp"), bank files (".fxb") and the plug-in
    // state, holding the plug-in's own chunk (ChunkMode) or plain parameter lists. A reader reads
    // everything before it changes anything, and applies it under LockPrograms: data that is
    // damaged or not the expected form is told to the user once and changes nothing, and the
    // stream is put back. The program change is applied at the next block.
    virtual int32_t WriteChunk(TStream& Stream, bool ProgramOnly);
    // Reads Size bytes (at most what the stream holds); answers the bytes read, 0 when nothing
    // was loaded.
    virtual int32_t ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly);
    virtual void WriteFxpFile(TStream& Stream);
    virtual bool ReadFxpStream(TStream& Stream);
    virtual void WriteBankFile(TStream& Stream);
    // Version is the caller's state version: 28 for files, 2 for banks of old versions.
    virtual bool OpenBankFile(TStream& Stream, int16_t Version);
    // Answers the bytes of the state's own header (the bank that follows is not counted).
    virtual int32_t WriteState(TStream& Stream);
    virtual bool ReadState(TStream& Stream);
    // The normalised values of parameters 0 .. Count - 1. Reading throws EDamagedData (and
    // changes nothing) when the block does not fit; answers 0 without its tag.
    virtual int32_t WriteParamBlock(TStream& Stream, int32_t Count);
    virtual int32_t ReadParamBlock(TStream& Stream);

    // Files. Files that cannot be opened or created throw EStreamError.
    bool LoadProgramFile(const std::string& FileName); // nothing when the file does not exist
    void SaveProgramFile(const std::string& FileName);
    void SaveBankToFile(const std::string& FileName);
    // Loads a bank file; a missing ".fxb" is imported from the old bank (".pch") of the same name,
    // which it then replaces, or made from the current programs; an old bank picked itself is
    // imported and converted beside it, and kept.
    void LoadBankFile(const std::string& FileName, bool OldVersion);
    // Takes the presets of an old bank into the programs; false (after telling the user) when the
    // file is none or damaged.
    bool ImportPch(const std::string& FileName);
    void LoadFactoryBank();
    // The dialogs of the preset folder. Files picked in the open dialogs must be this plug-in's,
    // except the banks of old versions that OldVersion recovers.
    bool OpenBankDialog(bool OldVersion);
    bool SaveBankDialog();
    bool OpenPresetDialog();
    bool SavePresetDialog();
    // Loads the previous (-1), a random (0) or the next (1) program file of the preset folder and
    // its sub-folders.
    void StepPreset(int32_t Direction);

    // Names and folders.
    virtual std::string GetEffectName();
    // The folder of the plug-in's presets; "" in the base.
    virtual std::string GetInstrumentName();
    // The plug-ins' data folder (created): gPresetsDir + "/data/".
    std::string GetDataFolder();
    virtual std::string GetFactoryBankName();
    virtual std::string GetInputName(int32_t Port, int32_t Link);
    // Fills Map with the links of the plug-in's inputs; the base has none.
    virtual void ClearInputMap(TXInputMap& Map) { Map.clear(); }
    // The modulation resolution in force: 1 when forced globally, else the plug-in's own choice,
    // else the global one.
    void UpdateEffectiveModResolution();

    // Deferred notifications, delivered on the window thread as ProgramIndexChanged and
    // ProgramNamesChanged; cancelled when the plug-in goes.
    virtual void PostProgramUpdate();
    virtual void PostDisplayUpdate();

    std::string ParamsInfoKey;
    std::string BankName = "Default Bank";
    std::string QuickHelpText;
    int32_t UpdateCount = 0;
    int32_t LockDepth = 0;
    int32_t FirstFileParam = 0; // first parameter of the parameter forms of program and bank files
    int32_t ResetCCMode = 0;    // 0 the global mode, 1 before a program change, 2 after, 3 never
    int32_t LastPresetIndex = 0;
    bool Processing = false;
    bool ScalingPrograms = false;
    bool ProgramPending = true;
    bool MapParamsByNRPN = false;
    TMidiState MidiState;
    TTempoClock TempoClock;
    TParamCtrlMap ControllerMap{this};
    TDSPPluginPrograms Programs;
    // The shared descriptor array; NumParamInfos of its descriptors belong to this plug-in.
    std::shared_ptr<TParamDescriptors> ParamInfos;
    char UniqueIDChars[4] = {};
    std::vector<TParamState> ParamStates;
    std::string PluginName;
    std::string DisplayName;
    std::string VendorName;
    std::string Description = "Plovera Plugin.";
    std::string HelpFile;
    std::string ModuleFileName;
    double Tempo = 0;
    double MsPerTick = 0;
    double SyncTempo = 0;
    int32_t UniqueID = 0;
    int32_t NumParamsDeclared = 0;
    int32_t NumParamInfos = 0;
    int32_t NumPrograms = 128;
    int32_t NumParams = 0;
    int32_t ProgramVersion = 0;
    int32_t HelpContext = 0;
    uint8_t TimeSigNumerator = 0;
    uint8_t TimeSigDenominator = 0;
    bool PlayStatePending = false;
    bool ChunkMode = true;
    bool ProcessStartSeen = false;
    uint8_t PreviousTheme = 0;
    uint8_t Theme = 0; // 0 the global theme, 1 Default, 3 Gray, 4 Gray And Blue, 5 Teal, 6 Blue
    uint8_t DefaultTheme = 0;
    uint8_t TempoSyncMode = 0; // 0 the global option, 1 host coarse, 6 own clock
    uint8_t ModResolution = 0; // 0 the global option, 1..12
    uint8_t EffectiveModResolution = 1;

protected:
    // Hooks of the derived plug-ins; empty in the base.
    virtual void Changed() {}
    virtual void ProcessStarted() {}
    virtual void TimeSignatureChanged() {}
    virtual void PlayStateChanged() {}
    virtual void TempoChanged() {}
    // Applies parameter Index to the processing objects.
    virtual void ParameterChanged(int32_t /*Index*/) {}
    virtual void ProgramsChanged() {}
    virtual void ProgramNamesChanged() {}
    virtual void ProgramIndexChanged() {}
    virtual void ClearProgramExtra(int32_t /*Index*/) {}
    virtual void InitProgramExtra(int32_t /*Index*/) {}
    virtual void RefreshAfterChange() {}
    // Called for every program read from a chunk, with the version it was stored under.
    virtual void ProgramLoaded(int32_t /*Index*/, int32_t /*Version*/) {}
    // Called before plain parameter lists are loaded.
    virtual void BeginLoadBank(const TFxLoadInfo& /*Info*/) {}
    virtual void BeginLoadProgram(const TFxLoadInfo& /*Info*/) {}

    // Holds LockPrograms for its lifetime.
    class TProgramsLock {
    public:
        explicit TProgramsLock(TDSPBasePlugin& Plugin) : fPlugin(Plugin) { fPlugin.LockPrograms(); }
        ~TProgramsLock() { fPlugin.UnlockPrograms(); }
        TProgramsLock(const TProgramsLock&) = delete;
        TProgramsLock& operator=(const TProgramsLock&) = delete;

    private:
        TDSPBasePlugin& fPlugin;
    };

    // The descriptor of a parameter that has a value, else null.
    const ParamDescriptor* ValueDescriptor(int32_t Index) const;
    // The current program, or null when none is selected.
    TDSPPluginProgram* CurrentProgramPtr();
    // The value slot of parameter Index: the global value or program Program's value; null when
    // there is none.
    float* ValueSlot(int32_t Program, int32_t Index);
    // Sets the current program without applying it (a stored state names it).
    void SelectStoredProgram(int32_t Index);

    // "Invalid <What> for <name>, will not load.", and Detail on a line of its own.
    void ReportInvalid(const std::string& What, const std::string& Detail);
    void ReportDamage(const std::string& What, const EReadError& Error);

private:
    std::vector<float> ProgramValuesToStore(int32_t Index);
    int32_t WriteProgram(int32_t Index, TStream& Stream);
    void ApplyProgram(int32_t Index, const TProgramBlock& Block);
    void ApplyBankChunk(TBankChunk& Chunk);
    TFxLoadInfo LoadInfo() const;
    // Selects program Index and writes its parameter-form header and values.
    void WriteProgramHeader(TStream& Stream, int32_t Index, bool LittleEndianCount);
    void ReadParameterBank(TDataReader& In);
    // Runs Read over the stream (it throws EReadError for damaged data and answers false when it
    // loaded nothing, having told the user); on failure the stream goes back and the user is told
    // of the damage, else the program change is marked and the names are posted.
    bool ReadWhole(TStream& Stream, const std::string& What, const std::function<bool(TDataReader&)>& Read);
    // Hands Length bytes (at most what is left) to ReadChunk.
    bool ReadFileChunk(TDataReader& In, int64_t Length, bool ProgramOnly);
    // True when the file is no program or bank file or one of this plug-in; otherwise tells the
    // user and answers false.
    bool IsOwnFile(const std::string& FileName);
    FileDialogRequest PresetDialogRequest(const std::string& Title, const std::string& DefaultExt,
                                          const std::string& Filter);
    bool RunPresetDialog(FileDialogRequest Request, bool Save, std::string& Chosen);
    void HandlePostback(const TPostbackRecord& Record);
    TPostbackMethod PostbackHandler();
    // The reset mode in force: the plug-in's own, else the global one.
    int32_t ResetModeInForce() const;
    int32_t AskProgramNumber();
    int32_t FindEmptyProgram() const;

    int16_t fCurrentProgram = 0;
    std::string fHeldInfoKey; // the key ParamInfos was taken under
};

// Parameter values are normalised: 0..1, and a value that is no number counts as 0.
float ClampNormalized(float Value);

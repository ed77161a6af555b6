#pragma once

#include "plugin/channel_sums.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/midi_queue.h"
#include "plugin/output_stage.h"
#include "plugin/sub_preset_store.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class TDSPPLuginX;
class TPluginEditor;
class TPluginWindow;
class TPluginXEditor;
struct TPluginEditorHandler;
struct TPostbackMethod;
struct TPostbackRecord;
struct WAVEFORMATEX;

// One link between an output of one plug-in and an input of another; both sides hold one.
struct TPluginLink {
    TDSPPLuginX* const* Peer = nullptr; // the peer's handle cell
    bool Active = true;
    double Gain = 1.0;
    int16_t PeerPort = 0;
};

// One audio or MIDI port of a plug-in with its links and its stereo sum.
struct TPluginPort {
    std::vector<std::unique_ptr<TPluginLink>> Links;
    std::unique_ptr<TInputChannelSum> Input;   // input ports
    std::unique_ptr<TOutPutChannelSum> Output; // output ports
    bool IsAudio = true;
    int16_t NumLinks() const { return static_cast<int16_t>(Links.size()); }
};
using TInputOutPutArray = std::vector<TPluginPort>;

// A link as a host lists it to save or rebuild the connections.
struct TSynthCardConnections {
    int16_t Port = 0;
    int16_t Side = 0; // -2 a link of an input, -1 of an output
    int16_t PeerPort = 0;
    int16_t PeerId = 0;
    int32_t Gain = 0; // round(gain x 8191)
    TDSPPLuginX* const* Peer = nullptr;
    bool IsMidi = false;
};

// A named setting of a plug-in shown to its host.
struct TSignalProcessorProperty {
    std::string Name;
    std::string Hint;
    int32_t Kind = 0;
    int32_t Value = 0;
};

// The text argument of a host message: none, a text, a string list, a stream, or the place where
// the plug-in stores one of its objects (2063: the wrapper's VST host), by the code.
using THostText = std::variant<std::monostate, std::string*, std::vector<std::string>*, TStream*, void**>;
// The host's callback: the sending plug-in, the code (2031..2076), the text argument, two integers
// and two values.
using THostCallback = std::function<void(TDSPPLuginX* Plugin, int32_t Code, THostText Text, int32_t Int1,
                                         int32_t Int2, double Value1, double Value2)>;

// What MIDI learn opens: the parameter details dialog, or the controller-map dialog asked to map
// the parameter to the next free controller of a kind (176, 20 or 21). The window layer installs
// the dialogs; without a handler nothing opens.
struct TMidiLearnHandler {
    std::function<void(TDSPPLuginX& Plugin, int32_t Param)> ShowParamDetails;
    std::function<void(TDSPPLuginX& Plugin, int32_t Param, int32_t Kind)> MapToNextController;
};
// Replaces the handler; returns the one installed before.
TMidiLearnHandler SetMidiLearnHandler(TMidiLearnHandler Handler);

// The base of every built-in effect and of the wrapper around a hosted VST effect: stereo audio
// inputs and outputs built from the sums, links between plug-ins, the processing entries, an
// output stage with volume, pan and balance, and the ten framework parameters (volume, pan,
// mute, solo, bypass and five reserved) that every unit has before its own from 10 on.
//
// Every built-in plug-in reads the shared gPluginContext, so setting the rate of one sets it for
// all. A plug-in's block length is that context's; a document that hands over a block of another
// length is refused, not processed past its end (see ProcessBuffer).
class TDSPPLuginX : public TDSPBasePlugin {
public:
    static constexpr int32_t kFrameworkParams = 10;
    enum : int32_t { kParamVolume = 0, kParamPan = 1, kParamMute = 2, kParamSolo = 3, kParamBypass = 4 };

    TDSPPLuginX();
    ~TDSPPLuginX() override;

    // Called once by the effect loader after construction: parameters, programs, controller map
    // and editor.
    virtual void InitPlugin();
    // The framework parameters 0..9; units call it and then add theirs from 10 on.
    virtual void InitParameters();

    // The document's entry point: Count interleaved stereo floats, processed in place. Answers
    // true when the block was processed and holds the plug-in's output. False means the block
    // is unchanged: silent, bypassed and silent, muted, no audio input, or refused because Count
    // is not two values per frame of the plug-in's block (the shared context was set to another
    // rate); BlockLength tells a caller which.
    bool ProcessBuffer(float* Block, int32_t Count);
    // The frames of one block at the rate in force.
    int32_t BlockLength() const { return Context->BlockLength; }
    // The frames by which the plug-in's output lags its input. An offline render feeds that many
    // frames more and drops as many from the front, so the result lines up with the selection.
    virtual int32_t Latency() { return 0; }

    void SetContext(TDSPContext* Ctx) override;
    void BeginProcess() override;
    void EndProcess() override;

    // Processing entries of hosts that link plug-ins to each other.
    virtual bool CollectInputs();
    virtual bool ProcessReplacing();
    virtual bool ProcessTimed();
    virtual bool ProcessIfActive();
    // A unit's processing: input 0's SumBuffer to output 0's OutputBuffer; the base only marks
    // the block processed.
    virtual void ProcessSamples();
    virtual void OutputStage();
    virtual void OutputStageMulti();
    // Clears Processed, and sets it again when one of the block's values of Buffer is not 0.
    virtual bool IsSilent(const double* Buffer);
    virtual void UpdateActive();
    virtual bool HasSingleOutput();
    virtual uint8_t GetPluginKind() { return PluginKind; }

    // Ports and links.
    virtual void CreateIO();
    virtual void ClearIO();
    virtual void FreeIO();
    TDSPPLuginX* const* GetPluginHandle();
    virtual bool ConnectOutput(int32_t Port, int32_t PeerPort, bool IsMidi, double Gain,
                               TDSPPLuginX* const* Peer);
    virtual bool ConnectInput(int32_t PeerPort, int32_t Port, bool IsMidi, double Gain,
                              TDSPPLuginX* const* Peer);
    virtual bool DisconnectOutputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId);
    virtual bool DisconnectInputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId);
    virtual TPluginLink* FindInputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId);
    virtual TPluginLink* FindOutputLink(int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId);
    virtual void DisconnectInputs();
    virtual void DisconnectOutputs();
    // As DisconnectInputs and DisconnectOutputs, for hosts that ask whether it was done: true.
    virtual bool DisconnectInputsChecked();
    virtual bool DisconnectOutputsChecked();
    virtual void DisconnectAll();
    virtual void DisconnectEverything();
    virtual void GetConnections(std::vector<TSynthCardConnections>& List);
    virtual bool SetConnections(const std::vector<TSynthCardConnections>& List);
    // This plug-in once, then every plug-in it reaches through its inputs.
    virtual void AddToProcessList(std::vector<TDSPPLuginX*>& List);
    std::string GetInputName(int32_t Port, int32_t Link) override;
    // One {port, link} entry per link of the audio inputs, in port and link order.
    void ClearInputMap(TXInputMap& Map) override;

    // The output levels of the last block, averaged with the previous ones.
    virtual void GetLevels(double& Left, double& Right);
    virtual void StartTiming();
    virtual void StopTiming();
    // Counts blocks over the processing-time limit; too many in a row silence the plug-in.
    virtual void CheckLoad(int64_t LimitNanoseconds);
    virtual void Overload() {}

    // The themed editor of a plug-in with HasGUI: a body, a title panel with the name and
    // "Menu...", the unit's panels and one control per parameter whose descriptor asks for one.
    // InitPlugin has the editor library make it (MakeEditor) and build it; controls are made,
    // changed and drawn on the window thread only, and a value changed on any other thread
    // reaches its control through the postback channel. Without an editor library the plug-in
    // works without one.
    static constexpr int32_t kBodyPanel = 0;
    static constexpr int32_t kTitlePanel = 1;
    // The title panel's place on the body.
    static constexpr int32_t kTitlePanelLeft = 1;
    static constexpr int32_t kTitlePanelTop = 1;
    static constexpr int32_t kTitlePanelHeight = 32;
    int32_t TitlePanelWidth() const { return EditorWidth - 4; }
    // State a unit makes before its editor is built; none in the base.
    virtual void CreateSPGUIExtras() {}
    // The editor of the plug-in's family from Makers; the base's is the built-in editor.
    virtual std::unique_ptr<TPluginEditor> MakeEditor(const TPluginEditorHandler& Makers);
    // The editor's answers for the control of parameter Index.
    virtual void ControlChanged(int32_t Index, float Value);
    virtual float GetControlValue(int32_t Index);
    virtual std::string GetControlCaption(int32_t Index);
    // Asks the control of parameter Index for a redraw, unless an editor update is open.
    virtual void UpdateFader(int32_t Index);
    virtual void BeginGUIUpdate();
    virtual void EndGUIUpdate();
    virtual void GUIUpdated() {}
    // Any thread. Immediate redraws the control now (window thread), otherwise later.
    virtual void NotifyParamChanged(int32_t Index, bool Immediate);
    // The text of a controller's value: Kind 0 a controller, 1 an RPN, 4 an NRPN (through the
    // first target of its mapping), 2 the parameter Number itself. Answers 1.
    virtual int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value);
    // The name of choice Value of an enumerated parameter (display kind 108).
    virtual std::string GetEnumText(int32_t Index, int32_t Value);
    // Finds the parameter and its plain value that a controller's value stands for.
    bool MapControllerToParam(int32_t Kind, int32_t Number, double Value, int32_t& Param, double& Plain);
    // Below 7 the plug-in's own theme choice, 100..105 the global one (kept in the settings).
    void SetGUITheme(int32_t Choice);
    // The theme the choices give: ThemeIndex.
    void ChooseTheme();
    void ApplyTheme();

    void ShowControllerMapDialog();
    // The menus' choices: tags 0..6 the plug-in's tempo sync, 100..105 the global one; a
    // negative tag the global modulation resolution, others the plug-in's.
    void ChooseTempoSync(int32_t Tag);
    void ChooseModResolution(int32_t Tag);

    // A theme chosen while an update was open is applied when it closes.
    void EndUpdate(bool Rebuild) override;

    virtual bool HasEditor() { return HasGUI; }
    // With an editor: ShowWindow; false when there is no editor or no window could be made.
    virtual bool ShowEditor();
    // Makes the window once and shows it at its remembered place (an existing one is only
    // shown); false when the program has no window layer.
    virtual bool ShowWindow();
    // The periodic work of a plug-in that is not playing, on the window thread; none in the base.
    virtual void Idle() {}
    // The user closed the window, which frees itself: the plug-in forgets it, and the document is
    // told on the window thread (NotifyCallback).
    void WindowClosed();
    virtual bool GetProperty(const std::string& Name, TSignalProcessorProperty& Property) const;
    // The extra program names: names a loader hands a plug-in beside its programs. Sizing keeps
    // the first Count; a name is cut to 255 characters.
    virtual void SizeProgramNames(int32_t Count);
    virtual void AddProgramName(const std::string& Name);
    std::string GetFactoryBankName() override;
    // With Load set, the factory bank file is loaded; a missing one is written from the programs.
    virtual void LoadDefaultBankIf(bool Load);
    std::string GetInstrumentName() override;
    // Host messages. Answers 1 for every code; codes without an effect do nothing.
    virtual int32_t HandleHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2, double Value1,
                                      double Value2);
    // Calls the host callback, when one is set.
    void SendHostMessage(int32_t Code, THostText Text = {}, int32_t Int1 = 0, int32_t Int2 = 0,
                         double Value1 = 0, double Value2 = 0);
    virtual void NotifyHost() { SendHostMessage(2031); }
    // A value set on the editor: the parameter changes and the host is told (2070).
    virtual void SetParamFromGUI(int32_t Index, float Value);

    // MIDI. Events from any thread are queued and applied at the start of the next block; an
    // inactive plug-in applies them at once.
    virtual void ProcessMidiEvents(const TPluginMidiEvent& Event);
    virtual void FlushMidiEvents();
    virtual void ProcessMidiEvent(const TPluginMidiEvent& Event);
    // Raw data: controller 118 selects a program, 119 resets the processing.
    virtual void ProcessMidiData(const TPluginMidiEvent& Event);
    void ControllerChanged(int32_t Channel, int32_t Controller) override;
    void ResetMidiState(uint8_t Channel) override;
    virtual void UpdatePitchBend();
    virtual void UpdateModulation();
    virtual void ResetDSP() {}
    // Channel 0 is every channel, 1..15 that channel, a larger one the last.
    virtual void AllSoundOff(int32_t /*Channel*/) {}
    virtual void AllNotesOff(int32_t /*Channel*/) {}
    // The names a plug-in gives its keys, entry k for key k; the base names none.
    virtual void GetMidiKeyName(std::vector<std::string>& List) { List.clear(); }

    // The controller map's defaults and MIDI learn.
    void SetDefaultControllerMap() override;
    virtual void SetMidiLearnDefaults();
    // Assigns the default of one number of a kind (176, 20 or 21), marked learned.
    virtual void UpdateControllerMap(int32_t Kind, int32_t Number);
    // Rebuilds every default.
    virtual void ApplyControllerMap();
    void BuildControllerMap() override;
    // "Pick MIDI": kind 0 explains, any other kind starts picking a control on the editor.
    void PickMidi(int32_t Kind);
    // A control of parameter Param was clicked on the editor while picking.
    virtual void ControlClicked(int32_t Param);

    // Sub-presets: groups of parameters declared by a unit's constructor, their stored forms and
    // the commands of a group's sub-preset menu.
    void AddSubPresetGroup(int32_t Id, const std::string& Name) { SubPresets.AddGroup(Id, Name); }
    void AddSubPresetParam(int32_t Id, int16_t Param) { SubPresets.AddParam(Id, Param); }
    TSubPresetGroup* FindSubPresetGroup(int32_t Id) { return SubPresets.Find(Id); }
    // Asks for a name ("Save Sub Preset") and stores the group's values under it; -1 when
    // cancelled or blank.
    int32_t SaveSubPresetHere(int32_t Id);
    void SelectSubPreset(int32_t Id, int32_t Index);
    int32_t WriteSubPreset(TStream& Stream, int32_t Id, int32_t Index) {
        return SubPresets.WriteSubPreset(Stream, Id, Index);
    }
    int32_t WriteSubPresetGroup(TStream& Stream, int32_t Id) { return SubPresets.WriteGroup(Stream, Id); }
    int32_t WriteSubPresetBlock(TStream& Stream) { return SubPresets.WriteBlock(Stream); }
    int32_t ReadSubPreset(TStream& Stream, int32_t Id, bool MatchByName, bool Check);
    void ReadSubPresetGroup(TStream& Stream, int32_t Id, bool Clear, bool Check);
    void ReadSubPresetBlock(TStream& Stream, bool Clear);
    void ClearSubPresetGroup(TSubPresetGroup& Group);
    void ClearAllSubPresets();
    // gPresetsDir/SubPresets/<group name>/, created.
    std::string SubPresetFolder(const std::string& GroupName);
    // The commands. Copy and paste go through "copydata.dtx" in the group's folder.
    void CopySubPreset(int32_t Id);
    bool CanPasteSubPreset(int32_t Id);
    void PasteSubPreset(int32_t Id);
    void SaveSubPresetToDisk(int32_t Id);
    void LoadSubPreset(int32_t Id);
    void LoadSubPresetFile(int32_t Id, const std::string& FileName);
    void SaveSubPresetBank(int32_t Id);
    void LoadSubPresetBank(int32_t Id);
    void ReloadDefaultSubPresetBanks();
    // After the user's Yes to "Clear these sub-presets?" / "Clear all sub-presets?".
    void ClearSubPresetsAsked(int32_t Id);
    void ClearAllSubPresetsAsked();

    // The chunk and the state carry the sub-presets and the window's stay-on-top choice.
    int32_t WriteChunk(TStream& Stream, bool ProgramOnly) override;
    int32_t ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) override;
    int32_t WriteState(TStream& Stream) override;
    bool ReadState(TStream& Stream) override;

    float MsToBeats(float Ms) const { return Ms * 0.001f * 120.0f; }
    float AdjustGain(float X) const { return X; }

    TInputOutPutArray Inputs;
    TInputOutPutArray Outputs;
    TInputOutPutArray MidiInputs;
    TInputOutPutArray MidiOutputs;
    int32_t NumInputs = 1;
    int32_t NumOutputs = 1;
    int32_t NumMidiInputs = 1;
    int32_t NumMidiOutputs = 1;
    int32_t PluginId = 0;
    int32_t IdleBlocks = 0;
    int32_t Timeout = 5000;
    bool Active = true;
    bool OutputActive = false;
    bool Processed = false;
    bool Bypassed = false;
    bool WasProcessing = false;
    bool HostedByDocument = false;
    bool HasGUI = false;
    // The plug-in menu offers the keyboard channel that notes played on the computer keyboard use.
    bool PCKeyboardChannelItem = false;
    bool Destroying = false;
    bool Initialised = false;
    // Set by units whose lengths follow the tempo: their first processing start sets 4/4 and
    // 100 beats per minute, so tick lengths mean something before any host sends a tempo.
    bool TempoAware = false;
    bool TempoStarted = false;
    uint8_t PluginKind = 4;

    THostCallback HostCallback;
    // Set by the document's effect loader: told on the window thread after the window closed.
    std::function<void(TDSPPLuginX& Plugin)> NotifyCallback;
    // The document's wave format for its effect, kept by the effect loader, which outlives the
    // effect; none outside a document.
    const WAVEFORMATEX* WaveFormat = nullptr;
    TPluginWindow* Window = nullptr;
    TPluginMidiQueue MidiQueue;
    double BendRaw = 0.0;
    double BendFactor = 0.0;
    double BendDepth = 2.0;
    float ModDepth = 1.0f;
    int32_t NoteActivity = 0;
    int32_t PickKind = 0;
    bool Picking = false;
    bool ModulationEnabled = true;

    // Output stage.
    TPluginOutputStage Stage;
    double Volume = 0.0;
    double Pan = 0.5;
    double PanCopy = 0.5;
    bool VolumeMapped = false;
    bool PanMapped = false;
    bool FollowVolume = true;
    bool FollowPan = true;
    bool PanModulated = false;

    double LevelLeft = 0.0;
    double LevelRight = 0.0;
    std::chrono::steady_clock::time_point StartCount;
    std::chrono::nanoseconds ElapsedCount{0};
    int32_t OverloadCount = 0;
    int32_t OverloadLimit = 400;

    TSubPresetStore SubPresets{[this](int32_t Param) { return GetParamNormalized(Param); }};
    std::vector<TSignalProcessorProperty> Properties;
    std::vector<std::string> ExtraProgramNames;
    // The editor, with its body, panels and controls; none without HasGUI or an editor library.
    std::unique_ptr<TPluginEditor> Editor;
    bool HasFileMenu = true;
    int16_t ThemeIndex = 1;
    uint8_t StyleTable[10] = {0, 1, 2, 2, 3, 4, 5, 6, 7, 8};
    uint8_t StyleRoles[5] = {0, 1, 2, 3, 4};
    int32_t EditorWidth = 400;
    int32_t EditorHeight = 400;
    int32_t StayOnTop = 0; // 0 default, 1 yes, 2 no
    int32_t WindowTop = -10000;
    int32_t WindowLeft = -10000;

    // Living plug-ins of the process.
    static int32_t LivingCount();

protected:
    // The editor refreshes the plug-in after a menu's choice, as the plug-in's own commands do.
    friend class TPluginXEditor;
    void ParameterChanged(int32_t Index) override;
    void ProgramsChanged() override;
    void Changed() override;
    void ProgramNamesChanged() override;
    void ProgramIndexChanged() override;
    virtual void ProgramsResetHook() {}
    void ProcessStarted() override;
    virtual void NoteOn(const TPluginMidiEvent& /*Event*/) {}
    virtual void NoteOff(const TPluginMidiEvent& /*Event*/) {}
    virtual void KeyPressureChanged(int32_t /*Key*/) {}
    virtual void TuningChanged() {}
    // The gain targets from volume, pan and balance.
    void UpdateGainTargets();
    // Copies input 0's sum to every output, or silence when no input is present; true when a
    // sample was not 0.
    bool BypassCopy(bool InputPresent);
    // ProcessBuffer's block of Frames interleaved stereo frames processed in place straight from
    // and into the caller's floats, the output stage included, without going through input 0's
    // sum and output 0's buffer: the same values with two passes over the block fewer. Asked
    // only of an active plug-in that is not bypassed; false when the plug-in has no such way for
    // the block, which then goes through the sums.
    virtual bool ProcessInterleaved(float* /*Block*/, int32_t /*Frames*/) { return false; }

private:
    void CreatePorts(TInputOutPutArray& Ports, int32_t Count, bool IsInput, bool IsAudio, bool Midi);
    TInputOutPutArray& PortArray(bool Input, bool IsMidi) {
        return Input ? (IsMidi ? MidiInputs : Inputs) : (IsMidi ? MidiOutputs : Outputs);
    }
    // Removes the link of Port to PeerPort of the peer with PeerId (or the peer Exact).
    bool RemoveLink(bool Input, int32_t Port, int32_t PeerPort, bool IsMidi, int32_t PeerId,
                    const TDSPPLuginX* Exact = nullptr);
    void DisconnectPorts(bool Input, bool IsMidi);
    void ApplyController(int16_t Status, const TPluginMidiEvent& Event);
    void ApplyTarget(const TParamCtrlRow& Row, int32_t Key, int16_t Status, const TPluginMidiEvent& Event,
                     double Value);
    void ApplyInternalController(int32_t Target, int32_t Key, const TPluginMidiEvent& Event, double X);

    // Puts the editor, when there is one, in the mode where a click picks a control.
    void SelectOnEditor();
    void HandleEditorPostback(const TPostbackRecord& Record);
    TPostbackMethod EditorPostback();

    TDSPPLuginX* fHandle = nullptr;
    int32_t fGUIUpdateCount = 0;
};

// The module's start-up step. Built-in plug-ins need nothing set up before the first is made: the
// shared contexts, signal constants and descriptor cache have start-up steps of their own.
void DSPPluginXStartup();

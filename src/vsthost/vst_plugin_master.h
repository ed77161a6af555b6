#pragma once

#include "plugin/dsp_plugin_x.h"
#include "vsthost/vst_plugin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A hosted VST 2 effect dressed as a built-in plug-in: the framework's parameters 0..9, a master
// gain (10) and four reserved ones (11..14), then the plug-in's own parameters from 15 on, which
// live in the plug-in and are read and written through the host. Audio runs through the plug-in
// on the shared plug-in context, its channels paired into the framework's stereo inputs and
// outputs.
class TVSTPluginMaster : public TDSPPLuginX {
public:
    static constexpr int32_t kParamGain = 10;
    static constexpr int32_t kFirstHostedParam = 15;

    TVSTPluginMaster();
    ~TVSTPluginMaster() override;

    // Loads the library named by ModuleFileName and builds the parameters, programs and ports
    // from what the plug-in declares; a library that does not load leaves the framework's
    // parameters alone.
    void InitPlugin() override;
    // The host follows the plug-in's rate and the document's wave format: the plug-in is
    // suspended, told the rate and resumed.
    void SetContext(TDSPContext* Ctx) override;
    // The descriptors come from the loaded plug-in, so no other wrapper may share them.
    void MakeParamsInfoKey() override;
    // The plug-in keeps its own values: only the wrapper's parameters 0..14 are applied.
    void UpdateAllParams() override;

    int32_t GetParamInt(int32_t Index) override;
    float GetParamFloat(int32_t Index) override;
    float GetParamNormalized(int32_t Index) override;
    void SetParamFloat(int32_t Index, float Value) override;
    void SetParamValue(int32_t Index, float Value) override;
    void SetParamNormalized(int32_t Index, float Value) override;

    void SetProgram(int32_t Index) override;
    void SetProgramName(int32_t Index, const std::string& Name) override;
    // The plug-in's name of the program, "Empty" when the plug-in gives none.
    std::string GetProgramName(int32_t Index) override;
    std::string GetEffectName() override;
    // gPluginsDir + the library's title + "/", created.
    std::string GetInstrumentName() override;
    std::string GetFactoryBankName() override;
    // The factory bank is written from the plug-in's programs when it is missing, and never read:
    // it keeps what the plug-in held when it was first loaded here.
    void LoadDefaultBankIf(bool Load) override;

    // Programs and banks of the plug-in travel as its own chunk, unchanged inside the program
    // and bank files; a file whose chunk is cut short is refused before the plug-in sees it.
    int32_t WriteChunk(TStream& Stream, bool ProgramOnly) override;
    int32_t ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) override;
    bool ReadFxpStream(TStream& Stream) override;
    bool OpenBankFile(TStream& Stream, int16_t Version) override;
    // After the inherited state: the framework's values, the controller map and the block
    // "vXpS" with MidiProgramMode. A damaged state is refused and leaves everything as it was.
    int32_t WriteState(TStream& Stream) override;
    bool ReadState(TStream& Stream) override;

    // MIDI reaches the plug-in as the short messages it expects; in MIDI program mode program
    // changes go to it as bank selects and program changes, and the volume, balance, pan and
    // expression controllers pass straight through.
    void SetDefaultControllerMap() override;
    void ProcessMidiEvent(const TPluginMidiEvent& Event) override;
    void ProcessMidiData(const TPluginMidiEvent& Event) override;
    // The plug-in resets its controllers too: on the channel, or on all 16 for channel 0.
    void ResetMidiState(uint8_t Channel) override;
    // Sound off and notes off reach the plug-in on the same channel (0 every channel).
    void AllSoundOff(int32_t Channel) override;
    void AllNotesOff(int32_t Channel) override;
    // The plug-in's names of its keys, entry k naming key k - 24; empty when it names none.
    void GetMidiKeyName(std::vector<std::string>& List) override;
    int32_t HandleHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2, double Value1,
                              double Value2) override;
    // In MIDI program mode 128 numbered programs "<n>-MIDI" in the one bank "0-".
    void GetProgramList(std::vector<std::string>& List) override;
    void GetBankList(std::vector<std::string>& List) override;
    // True when the plug-in copied the program itself, false when the wrapper did.
    bool CopyProgram(int32_t Target) override;

    bool HasEditor() override { return EditorAvailable; }
    // The window shows the framework's parameters and the gain (0..10) only.
    void NotifyParamChanged(int32_t Index, bool Immediate) override;
    void UpdateFader(int32_t Index) override;
    // The plug-in's editor is not idled while an update is open.
    void BeginGUIUpdate() override;
    void EndGUIUpdate() override;
    // A controller mapped to a parameter of the plug-in shows the plug-in's own text of it.
    int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) override;
    // The wrapper's editor: the plug-in menu starts with the command that shows the plug-in's
    // own editor (host message kShowEditorCode), when it has one.
    std::unique_ptr<TPluginEditor> MakeEditor(const TPluginEditorHandler& Makers) override;
    static constexpr int32_t kShowEditorCode = 2039;
    // The plug-in's own editor; no window of the framework's is ever made.
    bool ShowWindow() override;
    // The plug-in's editor is idled on the window thread, at most every 200 ms.
    void Idle() override;

    // The delay the plug-in declares at the rate in force: a plug-in told another rate first is
    // switched on at it. Plug-ins may settle a new delay only while they process, so a render
    // asks once the effect has run.
    int32_t Latency() override;

    // One block of the context's length: the stereo input sums into the plug-in's inputs, the
    // plug-in's outputs times OutputGain into the stereo output sums.
    void ProcessSamples() override;
    // A block between linked plug-ins: the linked outputs summed into the inputs, the plug-in's
    // block, then the output stage when it gave sound.
    bool ProcessReplacing() override;

    std::unique_ptr<TVSTPlugin> Host;
    double OutputGain = 1.0;
    bool EditorAvailable = false;
    bool MidiProgramMode = false;
    // Offline rendering waits for a busy plug-in; live playback gives the block up as silence.
    TVstProcessMode ProcessMode = TVstProcessMode::Offline;

protected:
    // A document's block straight between its floats and the plug-in's buffers.
    bool ProcessInterleaved(float* Block, int32_t Frames) override;
    void ParameterChanged(int32_t Index) override;
    // The VST window, when shown, lists the programs again or moves its selection.
    void ProgramNamesChanged() override;
    void ProgramIndexChanged() override;
    void NoteOn(const TPluginMidiEvent& Event) override;
    void NoteOff(const TPluginMidiEvent& Event) override;

private:
    bool Hosted(int32_t Index) const { return Index >= kFirstHostedParam && Host && Host->Loaded(); }
    void PairPorts();
    void BuildParameters();
    TVstAudioFormat HostFormat() const;
    void SyncHostFormat();
    void FeedInputs(int32_t Frames);
    void TakeOutputs(int32_t Frames);
    // The plug-in output that goes to the right channel of the pair from output Left on, and the
    // pair's gain.
    static int32_t OutputRight(int32_t Left, int32_t Channels);
    double OutputPairGain(int32_t Left, int32_t Channels) const;
    bool ChunkFits(TStream& Stream, bool ProgramOnly);
    void ReadWrapperState(TStream& Stream);
    // Runs a reader; when it fails, the wrapper and the plug-in go back to what they held.
    bool Undoable(TStream& Stream, const std::function<bool()>& Read);
    void SendBankSelect(int32_t Channel, int32_t Bank);
    // Automation reported by the plug-in on any thread, applied on the window thread.
    TPostbackMethod DeferredUpdates();
    void QueueAutomation(int Index, float Value);
    void HandleDeferredUpdate(const TPostbackRecord& Record);
    void ApplyDeferredData(int32_t Index, float Value);
};

// Makes a wrapper and answers its plug-in handle.
TDSPPLuginX* const* CreateVSTPluginMaster();

#pragma once

#include "dsp/dsp_context.h"
#include "platform/fp_environment.h"
#include "platform/loaded_library.h"
#include "vsthost/vst_interface.h"
#include "vsthost/vst_midi_queue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TPostbackRecord;

// The wave format a host is given: its rate is the one told to the plug-in.
struct TVstAudioFormat {
    std::int32_t Channels = 2;
    std::int32_t SamplesPerSec = 44100;
    std::int32_t BitsPerSample = 32;
    bool operator==(const TVstAudioFormat&) const = default;
};

// How a plug-in answered a question whose answer the host reads from the plug-in's memory.
enum class TVstAnswer { None, Given, Unreadable };

// How a block meets a busy plug-in: offline rendering waits for it and never skips a block; live
// playback gives the block up after its time-out and hands back silence.
enum class TVstProcessMode { Live, Offline };

// The tempo every plug-in is told: the program has no tempo of its own.
inline constexpr double kVstHostTempo = 100.0;

// Hosts one VST 2 plug-in library: loads and opens it, drives it through its dispatcher, feeds it
// audio blocks and MIDI under the shared VST mutex, and answers its calls back into the host.
// Every call into the plug-in keeps the floating-point environment and stops an exception.
class TVSTPlugin {
public:
    TVSTPlugin();
    virtual ~TVSTPlugin();
    TVSTPlugin(const TVSTPlugin&) = delete;
    TVSTPlugin& operator=(const TVSTPlugin&) = delete;

    // Loads the library at Path (taken whole), finds its entry, opens the plug-in and prepares
    // it; Loaded() tells the outcome. FailureReason() then says why it did not load.
    void LoadPlugin(const std::string& Path);
    bool Loaded() const { return loaded_; }
    const std::string& FailureReason() const { return failureReason_; }

    // The guarded dispatcher call: 0 without a plug-in, when the VST mutex is not had within
    // 5000 ms, or when the plug-in fails during the call.
    VstIntPtr Dispatch(std::int32_t Opcode, std::int32_t Index = 0, VstIntPtr Value = 0, void* Ptr = nullptr,
                       float Opt = 0);

    // Processes one block of Frames frames (the host's block length when negative, at most that
    // length, which the plug-in was told) from Inputs() into Outputs(). Audio thread (or the
    // offline render's thread).
    void Process(TVstProcessMode Mode = TVstProcessMode::Live, int Frames = -1);
    float* const* Inputs() { return inputPointers_.data(); }
    float* const* Outputs() { return outputPointers_.data(); }
    int InputCount() const { return inputCount_; }
    int OutputCount() const { return outputCount_; }
    int BlockLength() const { return context_.BlockLength; }
    // Frames processed since the plug-in was loaded, as its time info reports them.
    double SamplePosition() const { return timeInfo_.samplePos; }
    // The frames by which the plug-in's output lags its input, as it declares them now (0 when
    // not loaded); a negative figure counts as 0, and one past kMaxDelaySeconds at the rate as
    // that long.
    std::int32_t InitialDelay() const;

    bool GetParameter(int Index, float& Value);
    bool SetParameter(int Index, float Value);
    std::string GetParamName(int Index);
    std::string GetParamLabel(int Index);
    std::string GetParamDisplay(int Index);
    int ParamCount() const { return paramCount_; }

    int GetProgram();
    void SetProgram(int Program);
    bool ChangeProgram(int Program);
    bool SetProgramName(const std::string& Name);
    std::string GetProgramNameIndexed(int Program);
    // The plug-in's name of Program; false when it has no such program or does not answer.
    bool TryProgramNameIndexed(int Program, std::string& Name);
    int GetVstVersion();
    bool CanDo(const std::string& Text);
    // The editor's size as the plug-in publishes it (effEditGetRect): None when it gives none,
    // Unreadable when it points the host to memory it cannot read.
    TVstAnswer EditorRect(ERect& Rect);
    // The longest text the plug-in wrote into the host's text buffers since it was loaded.
    std::size_t LongestTextWritten() const { return longestText_; }
    std::vector<std::string> GetMidiKeyName();

    // Window thread; the queue is guarded by the VST mutex.
    void AddMidiEvent(int Status, int Data1, int Data2);
    virtual void AllNotesOff(int Channel);
    virtual void AllSoundOff(int Channel);
    // The plug-in's mains off and on again, inside the DSP lock.
    void Reset();

    // A new rate and block length: the plug-in is suspended, told both and resumed. The block
    // length is this host's own (no other host changes it) and the most frames a Process call
    // passes: the plug-in is told it as its block size.
    void SetAudioFormat(const TVstAudioFormat& Format, const TDSPContext& Context);
    const TVstAudioFormat& Format() const { return format_; }

    bool ShowEditorWindow();
    bool EditorShown() const { return editorShown_; }
    void EditorClosed();
    void RefreshEditor();
    void BeginUpdate();
    void EndUpdate();
    void RequestIdle();
    void CheckIdle();
    void SyncProgram();

    const std::string& PluginName() const { return pluginName_; }
    const std::string& VendorName() const { return vendorName_; }
    std::int32_t PluginVersion() const { return pluginVersion_; }
    bool CanReplacing() const { return canReplacing_; }
    bool ProgramChunks() const { return programChunks_; }
    bool WantsMidi() const { return wantsMidi_; }
    bool HasEditor() const { return hasEditor_; }
    bool IsSynth() const { return isSynth_; }
    AEffect* Effect() const { return effect_; }
    const TVstMidiQueue& MidiQueue() const { return midi_; }

    // The owning wrapper, kept for the plug-in window.
    void* Owner = nullptr;
    // An automated parameter change reported by the plug-in (index, value).
    std::function<void(int Index, float Value)> OnParamChange;
    // The plug-in's current program after an editor idle found it, for the wrapper and window.
    std::function<void(int Program)> OnProgramSync;
    std::int64_t LastProgramChange = 0;
    std::atomic<std::int64_t> LastIdleCheck{0};

    // The host callback handed to the plug-in's entry.
    static VstIntPtr HostCallback(AEffect* Effect, std::int32_t Opcode, std::int32_t Index, VstIntPtr Value,
                                  void* Ptr, float Opt);

private:
    // Every call back but the block's own time, out of line.
    [[gnu::noinline]] static VstIntPtr AnyCallback(AEffect* Effect, std::int32_t Opcode, std::int32_t Index,
                                                   VstIntPtr Value, void* Ptr, float Opt);
    VstIntPtr HostAnswer(std::int32_t Opcode, std::int32_t Index, VstIntPtr Value, void* Ptr, float Opt);
    VstIntPtr IOChanged();
    VstIntPtr SizeWindow(int Width, int Height);
    void PostToWindow(std::int32_t Code, std::int32_t Width, std::int32_t Height);
    void Postback(const TPostbackRecord& Record);
    void EditorIdle();
    void EditorClosedByHost();

    bool OpenEffect();
    void Unload();
    std::string AskText(std::int32_t Opcode, std::int32_t Index);
    // Dispatches Opcode with the thread's text buffer and reads the plug-in's text from it.
    VstIntPtr DispatchText(std::int32_t Opcode, std::int32_t Index, std::string& Text);
    std::string ParamText(std::int32_t Opcode, int Index, bool& Asked);
    bool ValidParam(int Index) const { return loaded_ && Index >= 0 && Index < paramCount_; }

    // Buffers for the plug-in's current counts, each as long as the longest block; changed only
    // under the DSP lock and the VST mutex, never inside a block.
    void AllocateBuffers();
    inline bool CountsFitBuffers() const;
    // The calls of a block, made while this thread holds both locks; defined where Process is.
    inline void RunBlock(std::int32_t Frames);
    // Switches the plug-in on; Suspend switches off only a plug-in that was switched on.
    void Resume();
    void Suspend();
    void TellFormat();
    void Silence(std::int32_t Frames);

    LoadedLibrary library_;
    AEffect* effect_ = nullptr;
    bool loaded_ = false;
    std::string failureReason_;
    std::atomic<bool> destroying_{false};

    TVstAudioFormat format_;
    TDSPContext context_{};
    std::vector<std::unique_ptr<float[]>> inputs_, outputs_;
    std::vector<float*> inputPointers_, outputPointers_;
    // The buffers' counts, which every block checks the plug-in's counts against.
    int inputCount_ = 0, outputCount_ = 0;
    std::unique_ptr<float[]> spareInput_, spareOutput_;

    // The rate and block length the next block runs at, which the plug-in is told and answered
    // when it asks, on any thread.
    std::atomic<std::int32_t> rate_{0};
    std::atomic<std::int32_t> blockLength_{0};
    // The plug-in is switched on (effMainsChanged 1); window thread.
    bool resumed_ = false;

    TVstMidiQueue midi_;
    VstTimeInfo timeInfo_{};
    VstSpeakerArrangement speakerArrangement_{};

    int paramCount_ = 0;
    std::string pluginName_ = "UnKnown";
    std::string vendorName_;
    std::int32_t pluginVersion_ = 0;
    bool canReplacing_ = false, programChunks_ = false, wantsMidi_ = false, hasEditor_ = false,
         isSynth_ = false;

    std::atomic<std::size_t> longestText_{0};
    std::atomic<int> updateCount_{0};
    std::atomic<int> automationCount_{0};
    std::atomic<std::int64_t> lastIdleRequest_{0};
    std::int64_t lastEditorIdle_ = 0;
    std::atomic<bool> processing_{false};
    std::atomic<bool> editorShown_{false};
    std::atomic<bool> editorOpening_{false};
    int processTimeoutMs_ = 0;
};

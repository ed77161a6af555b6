/*
 * Loads a VST 2 library, opens its effect and carries the host's questions to it. Dispatch takes
 * the VST mutex with a time-out and makes the call through CallIntoPlugin; the text, program and
 * editor methods build on it, while parameter values go through the effect's own functions under
 * the same two guards. LoadPlugin fills the cached names and flags, and Unload clears loaded_ and
 * effect_, which the later calls check first. Several methods hold the mutex across calls that
 * take it again, so it has to admit a thread that already holds it.
 */
#include "vsthost/vst_plugin.h"

#include "base/file_helpers.h"
#include "base/string_helpers.h"
#include "engine/postback.h"
#include "platform/dsp_lock.h"
#include "platform/random.h"
#include "vsthost/vst_call_guard.h"
#include "vsthost/vst_channel_counts.h"
#include "vsthost/vst_host_registry.h"
#include "vsthost/vst_limits.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_readable.h"
#include "vsthost/vst_text_buffer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxParams = 3000;
constexpr int kDispatchWaitMs = 5000;
constexpr int kTextWaitMs = 10000;
// Leaves a byte for the terminator, which PutText does not write itself.
constexpr std::size_t kMaxTextLength = kVstTextBytes - 1;
// Program names go to the plug-in cut to what a 24-byte buffer holds with its terminator.
constexpr std::size_t kMaxProgramNameLength = 23;

// A field filled to its last byte has no terminator, so the search stops at limit.
std::string TextOf(const char* buffer, std::size_t limit) {
    return std::string(buffer, strnlen(buffer, limit));
}

// A text the host hands the plug-in, in the thread's text buffer.
void PutText(TVstTextBuffer& buffer, const std::string& text, std::size_t limit) {
    std::memcpy(buffer.Data(), text.data(), std::min(text.size(), limit));
}

} // namespace

TVSTPlugin::TVSTPlugin() {
    timeInfo_.tempo = kVstHostTempo;
    timeInfo_.flags = kVstTempoValid;
    speakerArrangement_.type = kSpeakerArrStereo;
    speakerArrangement_.numChannels = 2;
    speakerArrangement_.speakers[0].type = kSpeakerL;
    speakerArrangement_.speakers[1].type = kSpeakerR;
    LastIdleCheck = VstNowMs();
    // A millisecond's block, as the program processes, until the owner gives its own.
    TDSPContext context;
    // The integer division gives 44 frames.
    SetupDSPContext(context, 44100, 44100 / 1000);
    SetAudioFormat(TVstAudioFormat{}, context);
    RegisterVstHost(this);
}

TVSTPlugin::~TVSTPlugin() {
    destroying_ = true;
    const TPostbackMethod postback = PostbackMethod<TVSTPlugin, &TVSTPlugin::Postback>(this);
    CancelPostbacks(postback);
    // Also a window the user closed whose deletion still waits for the event loop: its editor is
    // closed while the plug-in is loaded (a plug-in closed with its editor open may go on using
    // what effClose freed).
    EditorClosedByHost();
    Unload();
    UnregisterVstHost(this);
    // A plug-in thread may have posted until the library was closed.
    CancelPostbacks(postback);
}

// The order matters: effect_ must stay set until effClose is sent, because Dispatch does nothing
// without it, and the library goes last because the effect's code lives in it. With nothing loaded
// only the library's own Unload runs.
void TVSTPlugin::Unload() {
    loaded_ = false;
    if (effect_) {
        effect_->user = this;
        Suspend();
        Dispatch(effClose);
        effect_ = nullptr;
    }
    library_.Unload();
}

// The earlier plug-in is gone even when the new one fails. Each early return leaves loaded_ false,
// effect_ null and a reason in failureReason_.
void TVSTPlugin::LoadPlugin(const std::string& Path) {
    Unload();
    failureReason_.clear();
    if (Trim(Path).empty()) {
        failureReason_ = kReasonNoEntry;
        return;
    }
    if (!library_.Load(Path)) {
        failureReason_ = kReasonNoEntry;
        return;
    }
    auto entry = library_.Entry<TVstEntry>(kVstEntryName);
    if (!entry)
        entry = library_.Entry<TVstEntry>(kVstOldEntryName);
    if (!entry) {
        failureReason_ = kReasonNoEntry;
        library_.Unload();
        return;
    }
    AEffect* effect = nullptr;
    {
        // Until the entry returns there is no effect whose user field could lead to this host, so
        // loading stands in for it during that one call.
        TVstLoadingHost loading(this);
        // An entry that fails during the call yields nullptr and is refused below like one that
        // returns no effect.
        effect = CallIntoPlugin<AEffect*>(nullptr, [&] { return entry(&TVSTPlugin::HostCallback); });
    }
    if (!effect || effect->magic != kEffectMagic) {
        failureReason_ = kReasonNoEffect;
        library_.Unload();
        return;
    }
    effect_ = effect;
    effect_->user = this;
    // Checked before OpenEffect, which allocates buffers from these counts. On refusal effect_ is
    // still set for the effClose.
    failureReason_ = AbsurdCountReason(*effect_);
    if (!failureReason_.empty()) {
        Dispatch(effClose);
        effect_ = nullptr;
        library_.Unload();
        return;
    }
    OpenEffect();
    pluginName_ = Trim(AskText(effGetProductString, 0));
    // Without a product string the file names the plug-in: "Reverb.so" becomes "Reverb". The
    // random number is left for a file name that is blank too.
    if (pluginName_.empty())
        pluginName_ = Trim(FileNameNoExt(Path));
    if (pluginName_.empty())
        pluginName_ = "VSTPlugin - " + std::to_string(RandomInt(1000));
    vendorName_ = Trim(AskText(effGetVendorString, 0));
    if (vendorName_.empty())
        vendorName_ = "Unknown Vendor";
    pluginVersion_ = effect_->version;
    hasEditor_ = (effect_->flags & effFlagsHasEditor) != 0;
    canReplacing_ = (effect_->flags & effFlagsCanReplacing) != 0;
    programChunks_ = (effect_->flags & effFlagsProgramChunks) != 0;
    isSynth_ = (effect_->flags & effFlagsIsSynth) != 0;
    wantsMidi_ = CanDo("receiveVstMidiEvent");
}

bool TVSTPlugin::OpenEffect() {
    // Declared counts of 5000 and -1 become 3000 and 0. ValidParam tests against this figure, so
    // parameters past it cannot be reached.
    paramCount_ = std::clamp(effect_->numParams, 0, kMaxParams);
    loaded_ = true;
    // Opened, told the rate and block size, then switched on, as plug-ins expect of a host.
    Dispatch(effOpen);
    {
        // The DSP lock comes before the VST mutex, and other code that needs both has to keep that
        // order or two threads can block each other.
        TDspLockGuard dsp;
        TVstMutexHold vst(kDispatchWaitMs);
        AllocateBuffers();
    }
    TellFormat();
    Dispatch(effSetProgram, 0, 0);
    Resume();
    timeInfo_.samplePos = 0;
    return true;
}

// Read when asked: a plug-in settles its delay once it is switched on, and some change it while
// they run (a new processing mode) without telling the host.
std::int32_t TVSTPlugin::InitialDelay() const {
    AEffect* effect = effect_;
    if (!loaded_ || !effect)
        return 0;
    const std::int64_t delay = LoadChannelCount(effect->initialDelay);
    // Worked out in 64 bits so that seconds times rate cannot overflow. The rate counts as at
    // least 1, which keeps the upper bound from falling below the 0 that clamp is given.
    const std::int64_t longest = std::int64_t{kMaxDelaySeconds} * std::max(format_.SamplesPerSec, 1);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(delay, 0, longest));
}

// A caller cannot tell a call that was not made from a plug-in's own 0, so AskText and CanDo take
// 0 as no answer.
VstIntPtr TVSTPlugin::Dispatch(std::int32_t Opcode, std::int32_t Index, VstIntPtr Value, void* Ptr,
                               float Opt) {
    AEffect* effect = effect_;
    if (!effect)
        return 0;
    TVstMutexHold hold(kDispatchWaitMs);
    if (!hold)
        return 0;
    return CallIntoPlugin<VstIntPtr>(
        0, [&] { return effect->dispatcher(effect, Opcode, Index, Value, Ptr, Opt); });
}

VstIntPtr TVSTPlugin::DispatchText(std::int32_t opcode, std::int32_t index, std::string& text) {
    TVstTextBuffer buffer;
    const VstIntPtr answer = Dispatch(opcode, index, 0, buffer.Data());
    const std::size_t written = buffer.Written();
    std::size_t longest = longestText_;
    // Raises the maximum without a lock. A failed exchange reloads longest: with 40 stored and 60
    // written, another thread's 80 arriving in between ends the loop and stays.
    while (written > longest && !longestText_.compare_exchange_weak(longest, written)) {
    }
    text = buffer.Text();
    return answer;
}

// The answer 0 means the plug-in gave no text.
std::string TVSTPlugin::AskText(std::int32_t opcode, std::int32_t index) {
    std::string text;
    return DispatchText(opcode, index, text) == 0 ? std::string() : text;
}

// The longer wait is spent here; the Dispatch inside then finds the mutex already held by this
// thread. The plug-in's answer is ignored and only its text counts. asked stays false only when
// the mutex was not had, which sets that case apart from an empty text.
std::string TVSTPlugin::ParamText(std::int32_t opcode, int index, bool& asked) {
    asked = false;
    TVstMutexHold hold(kTextWaitMs);
    if (!hold)
        return {};
    std::string text;
    DispatchText(opcode, index, text);
    asked = true;
    return Trim(text);
}

// True means that the call was made: a plug-in that fails during it also leaves Value at 0.
bool TVSTPlugin::GetParameter(int Index, float& Value) {
    Value = 0;
    if (!ValidParam(Index) || !effect_->getParameter)
        return false;
    TVstMutexHold hold(kDispatchWaitMs);
    if (!hold)
        return false;
    AEffect* effect = effect_;
    Value = CallIntoPlugin<float>(0.0f, [&] { return effect->getParameter(effect, Index); });
    return true;
}

bool TVSTPlugin::SetParameter(int Index, float Value) {
    if (!ValidParam(Index) || !effect_->setParameter)
        return false;
    {
        TVstMutexHold hold(kDispatchWaitMs);
        if (!hold)
            return false;
        AEffect* effect = effect_;
        CallIntoPlugin([&] { effect->setParameter(effect, Index, Value); });
    }
    // The mutex is released by now. While updateCount_ is above 0, single changes request no idle.
    if (updateCount_ == 0)
        RequestIdle();
    return true;
}

std::string TVSTPlugin::GetParamName(int Index) {
    if (!loaded_)
        return "Not loaded";
    if (!ValidParam(Index))
        return "Invalid_param";
    bool asked = false;
    const std::string name = ParamText(effGetParamName, Index, asked);
    // A mutex that was not had in time also ends up as "Unnamed".
    return name.empty() ? "Unnamed" : name;
}

std::string TVSTPlugin::GetParamLabel(int Index) {
    if (!loaded_)
        return "Not loaded";
    if (!ValidParam(Index))
        return "Invalid_param";
    bool asked = false;
    return ParamText(effGetParamLabel, Index, asked);
}

std::string TVSTPlugin::GetParamDisplay(int Index) {
    if (!loaded_)
        return "Not loaded";
    if (!ValidParam(Index))
        return "Invalid_param";
    bool asked = false;
    const std::string display = ParamText(effGetParamDisplay, Index, asked);
    if (!display.empty())
        return display;
    // Without a text of its own the parameter shows its raw value, 0.5 as "0.50". snprintf cuts a
    // huge value to the 31 characters that fit.
    float value = 0;
    if (!GetParameter(Index, value))
        return "???";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

int TVSTPlugin::GetProgram() {
    return loaded_ ? static_cast<int>(Dispatch(effGetProgram)) : 0;
}

void TVSTPlugin::SetProgram(int Program) {
    if (loaded_)
        Dispatch(effSetProgram, 0, Program);
}

// One hold spans the three calls, so no other thread's guarded call falls between begin and end.
// SetProgram does neither this nor the range check.
bool TVSTPlugin::ChangeProgram(int Program) {
    if (!loaded_)
        return false;
    TVstMutexHold hold(kDispatchWaitMs);
    if (!hold || Program < 0 || Program >= effect_->numPrograms)
        return false;
    Dispatch(effBeginSetProgram);
    Dispatch(effSetProgram, 0, Program);
    Dispatch(effEndSetProgram);
    return true;
}

bool TVSTPlugin::SetProgramName(const std::string& Name) {
    if (!loaded_)
        return false;
    TVstMutexHold hold(kTextWaitMs);
    if (!hold)
        return false;
    TVstTextBuffer buffer;
    PutText(buffer, Name, kMaxProgramNameLength);
    Dispatch(effSetProgramName, 0, 0, buffer.Data());
    return true;
}

std::string TVSTPlugin::GetProgramNameIndexed(int Program) {
    if (!loaded_)
        return "Not loaded";
    if (Program < 0 || Program >= effect_->numPrograms)
        return "Invalid_prog";
    std::string name;
    TryProgramNameIndexed(Program, name);
    return name.empty() ? "Unnamed" : name;
}

// Name is left untouched when the index is refused. Otherwise it takes whatever text was written,
// even when the answer is 0 and the result false.
bool TVSTPlugin::TryProgramNameIndexed(int Program, std::string& Name) {
    if (!loaded_ || Program < 0 || Program >= effect_->numPrograms)
        return false;
    std::string name;
    const bool answered = DispatchText(effGetProgramNameIndexed, Program, name) != 0;
    Name = Trim(name);
    return answered;
}

int TVSTPlugin::GetVstVersion() {
    return static_cast<int>(Dispatch(effGetVstVersion));
}

bool TVSTPlugin::CanDo(const std::string& Text) {
    const std::string text = Trim(Text);
    if (text.empty())
        return false;
    TVstTextBuffer buffer;
    PutText(buffer, text, kMaxTextLength);
    // Only 1 counts as yes; 0, negative and other answers are a no.
    return Dispatch(effCanDo, 0, 0, buffer.Data()) == 1;
}

// The mutex is held until the copy is done, because the rectangle stays in the plug-in's memory.
// Rect is all zero unless the answer is Given.
TVstAnswer TVSTPlugin::EditorRect(ERect& Rect) {
    Rect = {};
    TVstMutexHold hold(kDispatchWaitMs);
    ERect* given = nullptr;
    if (!hold || !loaded_)
        return TVstAnswer::None;
    // Some plug-ins answer 0 and still publish their size.
    Dispatch(effEditGetRect, 0, 0, &given);
    if (given == nullptr)
        return TVstAnswer::None;
    std::string bytes;
    // The pointer comes from the plug-in and may lead nowhere, so it is not dereferenced here.
    if (!CopyReadable(given, sizeof Rect, bytes))
        return TVstAnswer::Unreadable;
    std::memcpy(&Rect, bytes.data(), sizeof Rect);
    return TVstAnswer::Given;
}

std::vector<std::string> TVSTPlugin::GetMidiKeyName() {
    std::vector<std::string> names;
    for (int key = 0; key < 128; ++key) {
        // In the text buffer, so that a name written past its record lands in the buffer's room.
        TVstTextBuffer buffer;
        auto* record = new (buffer.Data()) MidiKeyName{};
        record->thisKeyNumber = key;
        // A single 0 drops the names gathered so far, so the list has either all 128 keys or none.
        if (Dispatch(effGetMidiKeyName, 0, 0, record) == 0) {
            names.clear();
            break;
        }
        names.push_back(Trim(TextOf(record->keyName, sizeof record->keyName)));
    }
    if (!names.empty())
        names.insert(names.begin(), 24, std::string());
    return names;
}

// The event is dropped without notice when the mutex is not had in time.
void TVSTPlugin::AddMidiEvent(int Status, int Data1, int Data2) {
    TVstMutexHold hold(kDispatchWaitMs);
    if (hold)
        midi_.Add(Status, Data1, Data2);
}

void TVSTPlugin::AllNotesOff(int Channel) {
    TVstMutexHold hold(kDispatchWaitMs);
    if (hold)
        midi_.AllNotesOff(Channel);
}

void TVSTPlugin::AllSoundOff(int Channel) {
    if (!loaded_)
        return;
    // AllNotesOff is virtual, so a derived host's version runs here. It comes before the mutex is
    // taken below, and a synth's notes are ended before its sound is cut.
    if (isSynth_)
        AllNotesOff(Channel);
    TVstMutexHold hold(kDispatchWaitMs);
    if (hold)
        midi_.AllSoundOff(Channel);
}

void TVSTPlugin::Reset() {
    if (!loaded_)
        return;
    // Held across both calls, so that a block run under this lock does not meet the plug-in
    // switched off.
    TDspLockGuard dsp;
    Suspend();
    Resume();
}

#include "platform/dsp_lock.h"
#include "vsthost/vst_call_guard.h"
#include "vsthost/vst_channel_counts.h"
#include "vsthost/vst_limits.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_plugin.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFirstTimeoutMs = 50;
constexpr int kTimeoutStepMs = 75;
constexpr int kMaxTimeoutMs = 4096;
constexpr int kIdleMutexWaitMs = 100;

// The pointer lists are as long as the most channels a plug-in may declare: past the host's own
// buffers they point at spare ones, so a plug-in whose counts change under a running block writes
// and reads only memory of its own, never past a list. Answers Count.
int Resize(std::vector<std::unique_ptr<float[]>>& buffers, std::vector<float*>& pointers, float* spare,
           int count) {
    buffers.resize(static_cast<std::size_t>(count));
    pointers.assign(kMaxVstCount, spare);
    for (int i = 0; i < count; ++i) {
        if (!buffers[i])
            buffers[i].reset(new float[kMaxPaddedLength]());
        std::fill_n(buffers[i].get(), kMaxPaddedLength, 0.0f);
        pointers[i] = buffers[i].get();
    }
    return count;
}

int BufferCount(bool loaded, std::int32_t declared) {
    return loaded ? std::clamp(declared, 2, kMaxVstCount) : 2;
}

// Offline work never gives a block up, however long editor idling holds the lock.
bool LockIdleMutexFor(TVstProcessMode mode) {
    if (mode == TVstProcessMode::Live)
        return LockIdleMutex(kIdleMutexWaitMs);
    LockIdleMutexWaiting();
    return true;
}

} // namespace

void TVSTPlugin::AllocateBuffers() {
    if (!spareInput_) {
        spareInput_.reset(new float[kMaxPaddedLength]());
        spareOutput_.reset(new float[kMaxPaddedLength]());
    }
    inputCount_ = Resize(inputs_, inputPointers_, spareInput_.get(),
                         BufferCount(loaded_ && effect_, effect_ ? InputCountOf(*effect_) : 0));
    outputCount_ = Resize(outputs_, outputPointers_, spareOutput_.get(),
                          BufferCount(loaded_ && effect_, effect_ ? OutputCountOf(*effect_) : 0));
}

// A plug-in may change its counts on any thread; a block runs only while they fit the buffers.
inline bool TVSTPlugin::CountsFitBuffers() const {
    const std::int32_t ins = InputCountOf(*effect_);
    const std::int32_t outs = OutputCountOf(*effect_);
    // A negative count is taken unsigned, past any buffer count.
    return static_cast<std::uint32_t>(ins) <= static_cast<std::uint32_t>(inputCount_) &&
           static_cast<std::uint32_t>(outs) <= static_cast<std::uint32_t>(outputCount_);
}

void TVSTPlugin::Silence(std::int32_t Frames) {
    for (auto& output : outputs_)
        std::fill_n(output.get(), Frames, 0.0f);
}

void TVSTPlugin::SetAudioFormat(const TVstAudioFormat& Format, const TDSPContext& Context) {
    TDspLockGuard dsp;
    LockVSTMutexWaiting();
    context_ = Context;
    format_ = Format;
    timeInfo_.sampleRate = Format.SamplesPerSec;
    rate_ = Format.SamplesPerSec;
    blockLength_ = Context.BlockLength;
    AllocateBuffers();
    UnlockVSTMutex();
    if (!effect_)
        return;
    // A plug-in takes a new rate and block size only while it is switched off.
    const bool resumed = resumed_;
    Suspend();
    TellFormat();
    if (resumed)
        Resume();
}

// Told what the next processReplacing gets; asked for them, the plug-in hears the same.
void TVSTPlugin::TellFormat() {
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(format_.SamplesPerSec));
    Dispatch(effSetBlockSize, 0, context_.BlockLength);
}

void TVSTPlugin::Resume() {
    Dispatch(effMainsChanged, 0, 1);
    resumed_ = true;
}

void TVSTPlugin::Suspend() {
    if (!resumed_)
        return;
    Dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

// The block's calls, one after another under both locks. The time the plug-in asks for inside them is the
// block's own (see HostCallback). Made in place in Process, its one caller, so that a block does not pay a
// call of its own.
[[gnu::always_inline]] inline void TVSTPlugin::RunBlock(std::int32_t frames) {
    AEffect* effect = effect_;
    timeInfo_.tempo = kVstHostTempo;
    timeInfo_.flags = kVstTempoValid;
    timeInfo_.sampleRate = format_.SamplesPerSec;
    TPluginBlockScope block(this);
    if (wantsMidi_ && midi_.Queued() > 0) {
        VstEvents* events = midi_.Take();
        CallInBlock([&] { effect->dispatcher(effect, effProcessEvents, 0, 0, events, 0.0f); });
    }
    CallInBlock([&] { effect->dispatcher(effect, effStartProcess, 0, 0, nullptr, 0.0f); });
    float** inputs = inputPointers_.data();
    float** outputs = outputPointers_.data();
    if (!CountsFitBuffers()) {
        Silence(frames);
    } else if (!isSynth_ && canReplacing_ && effect->processReplacing) {
        CallInBlock([&] { effect->processReplacing(effect, inputs, outputs, frames); });
    } else {
        for (auto& output : outputs_)
            std::fill_n(output.get(), kMaxPaddedLength, 0.0f);
        if (effect->process)
            CallInBlock([&] { effect->process(effect, inputs, outputs, frames); });
    }
    CallInBlock([&] { effect->dispatcher(effect, effStopProcess, 0, 0, nullptr, 0.0f); });
}

void TVSTPlugin::Process(TVstProcessMode Mode, int Frames) {
    if (!loaded_)
        return;
    const std::int32_t frames = Frames < 0 ? context_.BlockLength : std::min(Frames, context_.BlockLength);
    if (Mode == TVstProcessMode::Offline) {
        LockVSTMutexWaiting();
    } else if (!LockVSTMutex(processTimeoutMs_)) {
        processTimeoutMs_ = kFirstTimeoutMs;
        Silence(frames);
        return;
    }
    processTimeoutMs_ = std::min(processTimeoutMs_ + kTimeoutStepMs, kMaxTimeoutMs);
    // Both locks order this mark for editor idling, which reads it under them.
    processing_.store(true, std::memory_order_relaxed);
    // Idling serves a shown editor only: a block without one does not read the clock.
    if (editorShown_)
        CheckIdle();
    if (LockIdleMutexFor(Mode)) {
        RunBlock(frames);
        processing_.store(false, std::memory_order_relaxed);
        UnlockIdleMutex();
    } else {
        Silence(frames);
    }
    timeInfo_.samplePos += frames;
    UnlockVSTMutex();
}

/*
 * Runs the effect sections over one block at a time and keeps their order, contexts and lifetimes
 * consistent. The unique_ptr members own the sections, while Sections holds plain pointers to them
 * in processing order, so whatever replaces a section must also replace its pointer. ProcessBlock
 * modulates, runs the pre stage, the sections and the post stage, and writes the interleaved
 * output; ProcessOutput then works on that same buffer. IdleBlocks and OutputActive carry the
 * silence count from block to block and let the sections rest.
 */
#include "universalfx/gfx_synth.h"

#include "dsp/dsp_context.h"
#include "platform/dsp_lock.h"

#include <algorithm>
#include <cmath>

namespace {

// Engine parameter of the first order selector ("Reverb Index"); the others follow by section.
constexpr int32_t kFirstOrderId = 3;
// Below this many silent blocks (input and output) the sections keep running.
constexpr int32_t kIdleTimeout = 375;
// An output sample above this keeps the engine awake.
constexpr double kOutputActivity = 0.0005;
// Work blocks are sized for the longest block any rate gives, so that a shared context rebuilt
// for another rate behind the engine's back cannot make a loop run past them.
constexpr std::size_t kBlockSize = kMaxPaddedLength + 8;

} // namespace

TSynthcardGFXSynth::TSynthcardGFXSynth() {
    // Zero would be a valid plug-in parameter, so unmapped identifiers need -1.
    ParamOfId.fill(-1);
    EditorWidth = 774;
    EditorHeight = 400;
    CreateLfos();
    fReverb = std::make_unique<TDSPReverbX>();
    fDistortion = std::make_unique<TZulkDistortion>();
    fChorus = std::make_unique<TZulkChorus>();
    fXFilter = std::make_unique<TZulkXFilter>();
    fDelay = std::make_unique<TZulkDelay>();
    fPhaser = std::make_unique<TZulkPhaser>();
    fEq = std::make_unique<TZulkEq>();
    // The starting order of the slots differs from TSectionKind: the chorus stands in slot 2,
    // though its kind is 4. A kind must therefore never be used as a slot.
    Sections = {fReverb.get(), fDistortion.get(), fChorus.get(), fXFilter.get(),
                fDelay.get(),  fPhaser.get(),     fEq.get()};
    fReverb->IdleCounter = &IdleBlocks;
    OutStage.SetContext(Context);
    SetSectionContexts();
    AllocResources();
}

TSynthcardGFXSynth::~TSynthcardGFXSynth() = default;

void TSynthcardGFXSynth::CreateLfos() {
    for (auto& lfo : fLfos) {
        lfo = std::make_unique<TDSPOscillator>();
    }
}

// Looks up by kind, independent of the slot the section stands in. A value outside the enum gives
// null.
TDSPStereoEffect* TSynthcardGFXSynth::Section(TSectionKind Kind) const {
    switch (Kind) {
    case kReverb:
        return fReverb.get();
    case kDistortion:
        return fDistortion.get();
    case kPhaser:
        return fPhaser.get();
    case kDelay:
        return fDelay.get();
    case kChorus:
        return fChorus.get();
    case kXFilter:
        return fXFilter.get();
    case kEq:
        return fEq.get();
    }
    return nullptr;
}

void TSynthcardGFXSynth::SetContext(TDSPContext* Ctx) {
    TDSPPLuginX::SetContext(Ctx);
    OutStage.SetContext(Context);
    SetSectionContexts();
    // RecreateSections takes this lock again while it is held here, so the lock has to allow
    // nesting on one thread.
    TDspLockGuard lock;
    UpdateShifts();
    if (EngineReady && Initialised) {
        // New sections start with default settings, so the loop below must follow. It begins after
        // the framework's parameters.
        RecreateSections(false);
        for (int32_t i = kFrameworkParams; i < NumParams; ++i) {
            ParameterChanged(i);
        }
    }
}

void TSynthcardGFXSynth::SetSectionContexts() {
    for (auto& lfo : fLfos) {
        // The modulation LFOs run on gLfoContext, not on the engine's own context.
        lfo->SetContext(gLfoContext);
    }
    for (TDSPStereoEffect* section : Sections) {
        section->SetContext(Context);
    }
    // Freshly made sections do not know the tempo yet, so it goes along with the context.
    PassTempo();
}

void TSynthcardGFXSynth::PassTempo() {
    for (TDSPStereoEffect* section : Sections) {
        section->SetTempo(static_cast<float>(Tempo));
    }
}

void TSynthcardGFXSynth::TempoChanged() {
    TDSPPLuginX::TempoChanged();
    PassTempo();
}

void TSynthcardGFXSynth::AllocResources() {
    FreeResources();
    // Room for 255 ms, the longest shift: at 48 samples per ms this is 12240 samples.
    MaxShift = Context->SamplesPerMs * 255;
    PreStage.Allocate(MaxShift);
    PostStage.Allocate(MaxShift);
    for (std::vector<double>* block : {&LeftBlock, &RightBlock, &CopyL, &CopyR, &SumL, &SumR}) {
        block->assign(kBlockSize, 0.0);
    }
}

void TSynthcardGFXSynth::FreeResources() {
    PreStage.Left.Free();
    PreStage.Right.Free();
    PostStage.Left.Free();
    PostStage.Right.Free();
    for (std::vector<double>* block : {&LeftBlock, &RightBlock, &CopyL, &CopyR, &SumL, &SumR}) {
        *block = {};
    }
}

void TSynthcardGFXSynth::ResetDSP() {
    TDSPPLuginX::ResetDSP();
    for (TDSPStereoEffect* section : Sections) {
        section->ResetLFOs();
    }
    for (auto& lfo : fLfos) {
        lfo->ResetPhase();
    }
}

void TSynthcardGFXSynth::BeginUpdate(bool Rebuild) {
    TDSPPLuginX::BeginUpdate(Rebuild);
    if (Rebuild) {
        try {
            // Has to pass false: RecreateSections(true) calls BeginUpdate(true) itself and would
            // come back here without end. The parameters are applied by whoever opened the
            // bracket.
            RecreateSections(false);
        } catch (...) {
            // The sections in place stay; the parameters that follow are applied to them.
        }
    }
}

// Exchanges two sections: moving one from slot 2 to slot 5 puts the section of slot 5 into slot 2.
// Each section thus keeps exactly one slot.
void TSynthcardGFXSynth::SetSectionOrder(TDSPStereoEffect* Moved, int32_t Slot) {
    if (Slot < 0 || Slot >= kSlots || fOrderGuard) {
        return;
    }
    const auto held = std::find(Sections.begin(), Sections.end(), Moved);
    if (held == Sections.end()) {
        return;
    }
    const auto old = static_cast<int32_t>(held - Sections.begin());
    if (old == Slot) {
        return;
    }
    // Writing the displaced section's order parameter can lead back here through ParameterChanged.
    // The guard makes that nested call return, so the exchange below happens once.
    fOrderGuard = true;
    TDSPStereoEffect* other = Sections[static_cast<std::size_t>(Slot)];
    // Sections does not record kinds, so the displaced section's kind is found by comparing
    // pointers; its order parameter is 3 + kind.
    for (int32_t kind = kReverb; kind <= kEq; ++kind) {
        const int16_t param = ParamOfId[static_cast<std::size_t>(kFirstOrderId + kind)];
        // While all parameters are applied (an update bracket is open), the displaced section's
        // own order value is still to come: writing over it would lose the stored order.
        if (Section(static_cast<TSectionKind>(kind)) == other && param >= 0 && UpdateCount == 0) {
            SetParamFloat(param, static_cast<float>(old));
        }
    }
    Sections[static_cast<std::size_t>(old)] = other;
    Sections[static_cast<std::size_t>(Slot)] = Moved;
    fOrderGuard = false;
}

// The new section is built before the assignment destroys the old one. If its constructor throws,
// the old section stays, and the two addresses differ, which the replacement at the end relies on.
void TSynthcardGFXSynth::RecreateSection(TSectionKind Kind) {
    TDSPStereoEffect* old = Section(Kind);
    TDSPStereoEffect* made = nullptr;
    switch (Kind) {
    case kReverb:
        fReverb = std::make_unique<TDSPReverbX>();
        // The link to the idle counter belongs to the object and must be set again on each new
        // reverb.
        fReverb->IdleCounter = &IdleBlocks;
        made = fReverb.get();
        break;
    case kDistortion:
        fDistortion = std::make_unique<TZulkDistortion>();
        made = fDistortion.get();
        break;
    case kPhaser:
        fPhaser = std::make_unique<TZulkPhaser>();
        made = fPhaser.get();
        break;
    case kDelay:
        fDelay = std::make_unique<TZulkDelay>();
        made = fDelay.get();
        break;
    case kChorus:
        fChorus = std::make_unique<TZulkChorus>();
        made = fChorus.get();
        break;
    case kXFilter:
        fXFilter = std::make_unique<TZulkXFilter>();
        made = fXFilter.get();
        break;
    case kEq:
        fEq = std::make_unique<TZulkEq>();
        made = fEq.get();
        break;
    }
    // The old pointer is only compared here, never followed, as its object is gone. Replacing it
    // in place preserves the user's order.
    std::replace(Sections.begin(), Sections.end(), old, made);
}

void TSynthcardGFXSynth::RecreateSections(bool Reapply) {
    // Held throughout, because between destroying a section and replacing its pointer Sections
    // refers to a freed object.
    TDspLockGuard lock;
    for (int32_t kind = kReverb; kind <= kEq; ++kind) {
        RecreateSection(static_cast<TSectionKind>(kind));
    }
    CreateLfos();
    // Must follow the creation of both the sections and the LFOs, and precede the parameters,
    // whose derived values depend on the rate.
    SetSectionContexts();
    if (Reapply) {
        BeginUpdate(true);
        for (int32_t i = 0; i < NumParams; ++i) {
            if (i != kParamMute && i != kParamSolo) {
                ParameterChanged(i);
            }
        }
        EndUpdate(true);
    }
    ClearSectionBuffers();
}

void TSynthcardGFXSynth::ClearSectionBuffers() {
    for (TDSPStereoEffect* section : Sections) {
        section->ClearBuffers();
    }
}

void TSynthcardGFXSynth::UpdateShifts() {
    PreStage.SetShift(PreShift, Context->SamplesPerMs, MaxShift);
    PostStage.SetShift(PostShift, Context->SamplesPerMs, MaxShift);
}

void TSynthcardGFXSynth::ProcessSections() {
    // Any value other than 1 runs in series.
    if (ProcessType == 1) {
        ProcessParallel();
    } else {
        ProcessSeries();
    }
}

void TSynthcardGFXSynth::ProcessSeries() {
    // Works in place: each active section hears the output of the one before it, and an inactive
    // one is passed over.
    for (TDSPStereoEffect* section : Sections) {
        if (section->Active) {
            section->ProcessStereo(LeftBlock.data(), RightBlock.data());
        }
    }
}

void TSynthcardGFXSynth::ProcessParallel() {
    const auto frames = static_cast<std::size_t>(Context->MsLength);
    std::fill_n(SumL.begin(), frames, 0.0);
    std::fill_n(SumR.begin(), frames, 0.0);
    bool any = false;
    for (TDSPStereoEffect* section : Sections) {
        if (!section->Active) {
            continue;
        }
        any = true;
        // Sections overwrite their input, so each gets a fresh copy of the untouched block. The
        // results are added without scaling by their number.
        std::copy_n(LeftBlock.begin(), frames, CopyL.begin());
        std::copy_n(RightBlock.begin(), frames, CopyR.begin());
        section->ProcessStereo(CopyL.data(), CopyR.data());
        for (std::size_t i = 0; i < frames; ++i) {
            SumL[i] += CopyL[i];
            SumR[i] += CopyR[i];
        }
    }
    // With no active section the sums are silence; leaving the block alone passes the input
    // through instead.
    if (any) {
        std::copy_n(SumL.begin(), frames, LeftBlock.begin());
        std::copy_n(SumR.begin(), frames, RightBlock.begin());
    }
}

// With the effects off or the engine at rest, the input blocks go to the output unprocessed, and
// the LFOs do not advance.
void TSynthcardGFXSynth::ProcessBlock() {
    const int32_t frames = Context->MsLength;
    if (FxOn) {
        if (OutputActive) {
            IdleBlocks = 0;
        }
        Timeout = kIdleTimeout;
        if (fDelay->Active) {
            // A block lasts one millisecond, so blocks and milliseconds compare directly. A
            // longest delay of 1000 ms raises the limit to 1100 blocks, so that a late echo is not
            // cut off; one of 200 ms leaves it at 375.
            Timeout = std::max(Timeout, fDelay->LongestDelayMs + 100);
        }
        // After a loud block the count restarts at 0, so 375 quiet blocks are still processed at
        // the basic limit before the sections rest.
        if (IdleBlocks < Timeout) {
            ApplyModulation();
            PreStage.Process(LeftBlock.data(), RightBlock.data(), frames, PreAmpActive, PreAmp);
            ProcessSections();
            PostStage.Process(LeftBlock.data(), RightBlock.data(), frames, PostAmpActive, PostAmp);
        }
    }
    // The output's level only keeps the engine awake: a quiet block is passed on as it is, never
    // replaced by silence.
    OutputActive = false;
    // The output is interleaved: frame i occupies 2 * i for the left and 2 * i + 1 for the right.
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t length = Context->BlockLength;
    for (int32_t i = 0; i < length; ++i) {
        const double l = LeftBlock[static_cast<std::size_t>(i)];
        const double r = RightBlock[static_cast<std::size_t>(i)];
        out[2 * i] = l;
        out[2 * i + 1] = r;
        if (std::abs(l) > kOutputActivity || std::abs(r) > kOutputActivity) {
            OutputActive = true;
        }
    }
    if (OutStage.TunerOn) {
        // The engine never rests while the tone sounds.
        OutputActive = true;
        // Added after the level test and outside the effects, so the tone sounds even when they
        // are off.
        OutStage.MixTuner(out, length, Context->InvSampleRate);
    }
    if (OutputActive) {
        IdleBlocks = 0;
    }
    ++IdleBlocks;
}

// Works in place on what ProcessBlock left, tuner tone included, and so has to run after it.
void TSynthcardGFXSynth::ProcessOutput() {
    // Every block, a quiet one too: the filter and the gain must not jump in and out with the
    // level.
    OutStage.Process(Outputs[0].Output->OutputBuffer.data(), Context->BlockLength);
}

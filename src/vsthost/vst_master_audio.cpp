#include "vsthost/vst_plugin_master.h"

#include "audiofile/wave_format.h"
#include "vsthost/vst_channel_counts.h"

#include <algorithm>

void TVSTPluginMaster::SetContext(TDSPContext* Ctx) {
    TDSPPLuginX::SetContext(Ctx);
    if (Host) {
        SyncHostFormat();
    }
}

// The document's format, or stereo 32-bit samples outside a document, at the plug-in's rate.
TVstAudioFormat TVSTPluginMaster::HostFormat() const {
    TVstAudioFormat format{2, Context->SampleRate, 32};
    if (WaveFormat != nullptr) {
        format.Channels = WaveFormat->nChannels;
        format.BitsPerSample = WaveFormat->wBitsPerSample;
    }
    return format;
}

// Every wrapper reads the shared plug-in context, which another plug-in may set to its own rate;
// the plug-in is told whenever the format or block length it runs at is no longer the one it
// should have, so that a block never brings it more frames than it was told.
void TVSTPluginMaster::SyncHostFormat() {
    if (const TVstAudioFormat format = HostFormat();
        Host->Format() != format || Host->BlockLength() != Context->BlockLength) {
        Host->SetAudioFormat(format, *Context);
    }
}

int32_t TVSTPluginMaster::Latency() {
    if (!Host->Loaded()) {
        return 0;
    }
    SyncHostFormat();
    return Host->InitialDelay();
}

void TVSTPluginMaster::ProcessSamples() {
    Processed = false;
    if (!Host->Loaded()) {
        return;
    }
    SyncHostFormat();
    // The block the plug-in base accepted: exactly this many frames, whatever length the host's
    // own context was last given.
    const int32_t frames = Context->BlockLength;
    if (GetPluginKind() == 2) {
        FeedInputs(frames);
    }
    Host->Process(ProcessMode, frames);
    TakeOutputs(frames);
}

bool TVSTPluginMaster::ProcessReplacing() {
    BeginProcess();
    // The block is ended on every way out, also when a plug-in call throws.
    struct TEnd {
        TVSTPluginMaster& Master;
        ~TEnd() { Master.EndProcess(); }
    } end{*this};
    const bool inputPresent = GetPluginKind() != 2 || CollectInputs();
    if (Active) {
        if (Bypassed) {
            BypassCopy(inputPresent);
        } else {
            ProcessSamples();
            if (Processed) {
                OutputStage();
            }
        }
        OutputActive = Processed;
    }
    return OutputActive;
}

namespace {

// Plug-in input Left and the one after it from Frames interleaved stereo values; a lone last
// input gets their mid signal.
template <class T>
void FeedPair(const T* Source, float* const* Inputs, int32_t Left, int32_t Channels, int32_t Frames) {
    float* l = Inputs[Left];
    if (Left + 1 < Channels) {
        float* r = Inputs[Left + 1];
        for (int32_t i = 0; i < Frames; ++i) {
            l[i] = static_cast<float>(Source[2 * i]);
            r[i] = static_cast<float>(Source[2 * i + 1]);
        }
    } else {
        for (int32_t i = 0; i < Frames; ++i) {
            l[i] = static_cast<float>((static_cast<double>(Source[2 * i]) + Source[2 * i + 1]) * 0.5);
        }
    }
}

// Frames of the plug-in outputs L and R times Gain and then times the stage's gains StageL and
// StageR, all in double, into Frames interleaved stereo values of Sums and, when given, of Block
// as floats; a product with a stage at 1 and 1 is skipped, as the stage skips it. True when a
// value before the stage was not 0.
bool TakePair(const float* L, const float* R, double Gain, double StageL, double StageR, double* Sums,
              float* Block, int32_t Frames) {
    const bool unity = StageL == 1.0 && StageR == 1.0;
    bool sound = false;
    for (int32_t i = 0; i < Frames; ++i) {
        double left = L[i] * Gain;
        double right = R[i] * Gain;
        sound |= (left != 0.0) | (right != 0.0);
        if (!unity) {
            left *= StageL;
            right *= StageR;
        }
        Sums[2 * i] = left;
        Sums[2 * i + 1] = right;
        if (Block != nullptr) {
            Block[2 * i] = static_cast<float>(left);
            Block[2 * i + 1] = static_cast<float>(right);
        }
    }
    return sound;
}

} // namespace

// Input sum j feeds plug-in inputs 2j and 2j + 1; a lone last input gets the sum's mid signal.
void TVSTPluginMaster::FeedInputs(int32_t Frames) {
    const int32_t channels = std::min(InputCountOf(*Host->Effect()), Host->InputCount());
    for (std::size_t j = 0; j < Inputs.size(); ++j) {
        const auto left = static_cast<int32_t>(2 * j);
        if (left >= channels) {
            break;
        }
        FeedPair(Inputs[j].Input->SumBuffer.data(), Host->Inputs(), left, channels, Frames);
    }
}

// Plug-in outputs 2j and 2j + 1 go to output sum j; a lone output goes to both channels, at half
// level when it is the last of several, at full level when it is the plug-in's only one.
void TVSTPluginMaster::TakeOutputs(int32_t Frames) {
    const int32_t channels = std::min(OutputCountOf(*Host->Effect()), Host->OutputCount());
    bool sound = false;
    for (std::size_t j = 0; j < Outputs.size(); ++j) {
        double* out = Outputs[j].Output->OutputBuffer.data();
        const auto left = static_cast<int32_t>(2 * j);
        if (left >= channels) {
            std::fill_n(out, 2 * Frames, 0.0);
            continue;
        }
        sound = TakePair(Host->Outputs()[left], Host->Outputs()[OutputRight(left, channels)],
                         OutputPairGain(left, channels), 1.0, 1.0, out, nullptr, Frames) ||
                sound;
    }
    Processed = sound;
}

int32_t TVSTPluginMaster::OutputRight(int32_t Left, int32_t Channels) {
    return Left + 1 < Channels ? Left + 1 : Left;
}

double TVSTPluginMaster::OutputPairGain(int32_t Left, int32_t Channels) const {
    return Left + 1 < Channels || Channels == 1 ? OutputGain : OutputGain * 0.5;
}

// The common case of a document's effect, one input pair and one output pair: the block goes
// from the document's floats into the plug-in's buffers and back, times the gains in the order
// of the sums' way (a float is exact as a double), so the values are the same; output 0's sum
// still gets the block's output for a plug-in linked to it. The stage must be at rest: its ramp
// runs through the sums.
bool TVSTPluginMaster::ProcessInterleaved(float* Block, int32_t Frames) {
    if (Inputs.size() != 1 || Outputs.size() != 1 || GetPluginKind() != 2 || Stage.RampBlocks > 0 ||
        !Host->Loaded()) {
        return false;
    }
    SyncHostFormat();
    const int32_t ins = std::min(InputCountOf(*Host->Effect()), Host->InputCount());
    if (ins > 0) {
        FeedPair(static_cast<const float*>(Block), Host->Inputs(), 0, ins, Frames);
    }
    Host->Process(ProcessMode, Frames);
    const int32_t outs = std::min(OutputCountOf(*Host->Effect()), Host->OutputCount());
    double* sums = Outputs[0].Output->OutputBuffer.data();
    if (outs <= 0) {
        std::fill_n(sums, 2 * Frames, 0.0);
        std::fill_n(Block, 2 * Frames, 0.0f);
        Processed = false;
        return true;
    }
    Processed = TakePair(Host->Outputs()[0], Host->Outputs()[OutputRight(0, outs)], OutputPairGain(0, outs),
                         Stage.CurrentGainL, Stage.CurrentGainR, sums, Block, Frames);
    return true;
}

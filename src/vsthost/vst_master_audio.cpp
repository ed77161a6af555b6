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

// Input sum j feeds plug-in inputs 2j and 2j + 1; a lone last input gets the sum's mid signal.
void TVSTPluginMaster::FeedInputs(int32_t Frames) {
    const int32_t channels = std::min(InputCountOf(*Host->Effect()), Host->InputCount());
    float* const* inputs = Host->Inputs();
    for (std::size_t j = 0; j < Inputs.size(); ++j) {
        const auto left = static_cast<int32_t>(2 * j);
        if (left >= channels) {
            break;
        }
        const double* sum = Inputs[j].Input->SumBuffer.data();
        float* l = inputs[left];
        if (left + 1 < channels) {
            float* r = inputs[left + 1];
            for (int32_t i = 0; i < Frames; ++i) {
                l[i] = static_cast<float>(sum[2 * i]);
                r[i] = static_cast<float>(sum[2 * i + 1]);
            }
        } else {
            for (int32_t i = 0; i < Frames; ++i) {
                l[i] = static_cast<float>((sum[2 * i] + sum[2 * i + 1]) * 0.5);
            }
        }
    }
}

// Plug-in outputs 2j and 2j + 1 go to output sum j; a lone output goes to both channels, at half
// level when it is the last of several, at full level when it is the plug-in's only one.
void TVSTPluginMaster::TakeOutputs(int32_t Frames) {
    const int32_t channels = std::min(OutputCountOf(*Host->Effect()), Host->OutputCount());
    const float* const* outputs = Host->Outputs();
    bool sound = false;
    for (std::size_t j = 0; j < Outputs.size(); ++j) {
        double* out = Outputs[j].Output->OutputBuffer.data();
        const auto left = static_cast<int32_t>(2 * j);
        if (left >= channels) {
            std::fill_n(out, 2 * Frames, 0.0);
            continue;
        }
        const float* l = outputs[left];
        const float* r = left + 1 < channels ? outputs[left + 1] : l;
        const double gain = left + 1 < channels || channels == 1 ? OutputGain : OutputGain * 0.5;
        for (int32_t i = 0; i < Frames; ++i) {
            out[2 * i] = l[i] * gain;
            out[2 * i + 1] = r[i] * gain;
            sound = sound || out[2 * i] != 0.0 || out[2 * i + 1] != 0.0;
        }
    }
    Processed = sound;
}

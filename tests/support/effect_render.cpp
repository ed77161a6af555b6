/*
 * Runs one effect unit without a document and collects its output as interleaved stereo doubles.
 * TEffectEnvironment sets up the globals that the unit relies on, and TEffectRender makes the unit
 * and feeds it. Render collects what RenderEach passes on, RenderEach cuts a signal into blocks,
 * and RunBlock processes each one, either through ProcessBuffer or by taking the unit's steps
 * itself. The functions at the end make input signals and pick one channel out of a result.
 */
#include "support/effect_render.h"

#include "base/folders.h"
#include "dsp/signal_constants.h"
#include "engine/postback.h"
#include "plugin/effect_factories.h"
#include "plugin/params_info_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace sw::test {

TEffectEnvironment::TEffectEnvironment() {
    ForgetFolders();
    InitAppPaths();
    CreateParamsInfoManager();
    InitPostbackWindow();
    // The destructor leaves the signal constants in place, so a later environment in the same
    // process finds them made.
    if (ZeroSignal == nullptr) {
        CreateSignalConstants();
    }
    InitDefaultContexts();
    // Copies of the contexts themselves, not of the pointers: a rate set during a render changes
    // the shared objects, and the destructor writes these values back into them.
    fSaved[0] = *gDefaultContext;
    fSaved[1] = *gLfoContext;
    fSaved[2] = *gPluginContext;
}

TEffectEnvironment::~TEffectEnvironment() {
    *gDefaultContext = fSaved[0];
    *gLfoContext = fSaved[1];
    *gPluginContext = fSaved[2];
    DonePostbackWindow();
    FreeParamsInfoManager();
    ForgetFolders();
}

TEffectRender::TEffectRender(const std::string& ModuleFileName, int32_t Rate) {
    const TEffectFactory factory = FindEffectFactory(ModuleFileName);
    if (factory == nullptr) {
        throw std::runtime_error("No effect unit is registered as " + ModuleFileName);
    }
    // fUnit owns the unit from here. It is declared after fEnvironment, so it is destroyed first,
    // while the globals still stand.
    fUnit.reset(*factory());
    fUnit->HostedByDocument = true;
    fUnit->PluginId = 1;
    fUnit->ModuleFileName = ModuleFileName;
    fUnit->SetSampleRate(Rate, -1);
    fUnit->HandleHostMessage(2057, {}, 0, 0, 0, 0);
    fUnit->InitPlugin();
    fUnit->UpdateAllParams();
}

TEffectRender::~TEffectRender() = default;

// The index counts the framework's parameters too. If two share a name, the first is found.
int32_t TEffectRender::Param(const std::string& Name) {
    for (int32_t i = 0; i < fUnit->NumParams; ++i) {
        if (fUnit->ParamInfo(i).Name == Name) {
            return i;
        }
    }
    throw std::out_of_range("No parameter " + Name + " in " + fUnit->PluginName);
}

void TEffectRender::Set(const std::string& Name, float Value) {
    fUnit->SetParamValue(Param(Name), Value);
}

float TEffectRender::Get(const std::string& Name) {
    return fUnit->GetParamFloat(Param(Name));
}

void TEffectRender::SetAllOwnParams(bool Maximum) {
    // The parameters below kFrameworkParams keep their values. Normalized 0 and 1 are the ends of
    // a parameter's range, whatever its units.
    for (int32_t i = TDSPPLuginX::kFrameworkParams; i < fUnit->NumParams; ++i) {
        fUnit->SetParamNormalized(i, Maximum ? 1.0f : 0.0f);
    }
}

void TEffectRender::SetRate(int32_t Rate) {
    fUnit->SetSampleRate(Rate, -1);
}

const double* TEffectRender::RunBlock(const float* In, TRenderOutput Output) {
    // Two values a frame. The length is asked for at each block, because SetRate may have changed
    // it since the last.
    const auto count = static_cast<std::size_t>(2 * Frames());
    TDSPPLuginX& unit = *fUnit;
    fValues.resize(count);
    if (Output == TRenderOutput::Returned) {
        // ProcessBuffer works in place, so it gets a copy and the caller's In stays as it was.
        // Only this path sets fLastResult; a block read as Unit leaves the earlier answer
        // standing.
        fInPlace.assign(In, In + count);
        fLastResult = unit.ProcessBuffer(fInPlace.data(), static_cast<int32_t>(count));
        std::copy(fInPlace.begin(), fInPlace.end(), fValues.begin());
        return fValues.data();
    }
    // ProcessBuffer's steps up to the unit's processing, without the output stage.
    unit.BeginProcess();
    double* sum = unit.Inputs[0].Input->SumBuffer.data();
    for (std::size_t k = 0; k < count; ++k) {
        sum[k] = In[k];
    }
    // Set back for each block, so that no count carries over from the block before, silent or not.
    unit.IdleBlocks = 0;
    unit.ProcessSamples();
    const double* out = unit.Outputs[0].Output->OutputBuffer.data();
    // Copied before EndProcess closes the block. The pointer returned is into fValues, which the
    // next RunBlock overwrites.
    std::copy(out, out + count, fValues.begin());
    unit.EndProcess();
    return fValues.data();
}

std::vector<double> TEffectRender::Block(const float* In, TRenderOutput Output) {
    const double* values = RunBlock(In, Output);
    return {values, values + 2 * Frames()};
}

std::vector<double> TEffectRender::Render(const std::vector<float>& In, TRenderOutput Output) {
    std::vector<double> out;
    out.reserve(In.size());
    RenderEach(In, Output, [&out](const double* Values, std::size_t Count) {
        out.insert(out.end(), Values, Values + Count);
    });
    return out;
}

void TEffectRender::RenderEach(const std::vector<float>& In, TRenderOutput Output, const TTakeValues& Take) {
    std::vector<float> padded;
    std::size_t start = 0;
    // With blocks of 44 frames (88 values), a signal of 200 values is taken as 88, 88 and 24; the
    // last block is filled up with 64 zeros, and Take is told of 24 values.
    while (start < In.size()) {
        // Read anew in each round, as Take may call SetRate between blocks.
        const auto count = static_cast<std::size_t>(2 * Frames());
        const std::size_t take = std::min(count, In.size() - start);
        const float* block = In.data() + start;
        if (take < count) {
            padded.assign(count, 0.0f);
            std::copy_n(block, take, padded.begin());
            block = padded.data();
        }
        // The values are valid only during the call of Take, which must copy what it wants to
        // keep.
        Take(RunBlock(block, Output), take);
        start += take;
    }
}

std::vector<float> Impulse(int32_t Frames, float Value) {
    std::vector<float> signal(static_cast<std::size_t>(2 * Frames), 0.0f);
    // Left and right of the first frame, so Frames must be at least 1.
    signal[0] = signal[1] = Value;
    return signal;
}

std::vector<float> Sine(int32_t Frames, double Hz, int32_t Rate, float Amplitude) {
    std::vector<float> signal(static_cast<std::size_t>(2 * Frames));
    for (int32_t i = 0; i < Frames; ++i) {
        // The phase is computed from i rather than added up, so rounding errors do not grow with
        // length. At 11025 Hz and a rate of 44100 the frames run 0, 1, 0, -1 times Amplitude, but
        // for rounding.
        const auto value = static_cast<float>(Amplitude * std::sin(2 * std::numbers::pi * Hz * i / Rate));
        signal[2 * static_cast<std::size_t>(i)] = signal[2 * static_cast<std::size_t>(i) + 1] = value;
    }
    return signal;
}

std::vector<float> Noise(int32_t Frames, uint32_t Seed) {
    // A generator of its own for each call makes a Seed repeat its signal. Left and right draw in
    // turn, so they differ.
    std::mt19937 generator(Seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> signal(static_cast<std::size_t>(2 * Frames));
    for (float& value : signal) {
        value = uniform(generator);
    }
    return signal;
}

std::vector<double> Channel(const std::vector<double>& Interleaved, int32_t Channel) {
    std::vector<double> values;
    values.reserve(Interleaved.size() / 2);
    // Starts at the channel's first value and skips the other's: from l0, r0, l1, r1, Channel 1
    // takes r0 and r1.
    for (std::size_t k = static_cast<std::size_t>(Channel); k < Interleaved.size(); k += 2) {
        values.push_back(Interleaved[k]);
    }
    return values;
}

} // namespace sw::test

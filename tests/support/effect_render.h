#pragma once

#include "dsp/dsp_context.h"
#include "plugin/dsp_plugin_x.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// What a built-in effect needs around it in a test: the program's folders, the descriptor cache,
// the postback channel, the signal constants and the shared contexts, which are put back as they
// were when it goes.
class TEffectEnvironment {
public:
    TEffectEnvironment();
    ~TEffectEnvironment();
    TEffectEnvironment(const TEffectEnvironment&) = delete;
    TEffectEnvironment& operator=(const TEffectEnvironment&) = delete;

private:
    TDSPContext fSaved[3];
};

// Which block a render reads: the unit's own output (its processing alone, before the output
// stage), or the block ProcessBuffer hands back to the document.
enum class TRenderOutput { Unit, Returned };

// One effect unit made by the factory registered under its module file name and prepared as the
// effect loader prepares it (rate, idle message, InitPlugin, every parameter applied, hosted by a
// document), rendered in one-millisecond blocks of interleaved stereo floats.
class TEffectRender {
public:
    // Throws std::runtime_error when no factory has the name.
    explicit TEffectRender(const std::string& ModuleFileName, int32_t Rate = 44100);
    ~TEffectRender();

    TDSPPLuginX& Unit() { return *fUnit; }
    template <class T> T& UnitAs() { return dynamic_cast<T&>(*fUnit); }

    // The index of the parameter named Name; throws std::out_of_range when there is none.
    int32_t Param(const std::string& Name);
    // Sets a parameter to a plain value of its range.
    void Set(const std::string& Name, float Value);
    float Get(const std::string& Name);
    // Every parameter from 10 on to its minimum, or to its maximum.
    void SetAllOwnParams(bool Maximum);
    // Sets the shared rate (a new block length follows), also between blocks of a render.
    void SetRate(int32_t Rate);
    int32_t Frames() const { return fUnit->BlockLength(); }

    // One block: In holds 2 x Frames floats. Answers the block read (2 x Frames values).
    std::vector<double> Block(const float* In, TRenderOutput Output);
    // A whole interleaved signal, its length a multiple of the block (a short last block is
    // padded with silence and cut off again).
    std::vector<double> Render(const std::vector<float>& In, TRenderOutput Output);
    // The same render, each block's values handed to Take as they come (Count of them, a short
    // last block's padding cut off) instead of kept: a long render then needs no memory for
    // its whole output.
    using TTakeValues = std::function<void(const double* Values, std::size_t Count)>;
    void RenderEach(const std::vector<float>& In, TRenderOutput Output, const TTakeValues& Take);
    // The answer of ProcessBuffer for the last block of Block or Render through it.
    bool LastResult() const { return fLastResult; }

private:
    // One block as Block reads it, into fValues, which it answers.
    const double* RunBlock(const float* In, TRenderOutput Output);

    TEffectEnvironment fEnvironment;
    std::unique_ptr<TDSPPLuginX> fUnit;
    bool fLastResult = false;
    std::vector<float> fInPlace;
    std::vector<double> fValues;
};

// Signals of Frames interleaved stereo frames.
std::vector<float> Impulse(int32_t Frames, float Value = 1.0f);
std::vector<float> Sine(int32_t Frames, double Hz, int32_t Rate, float Amplitude);
// Full-scale white noise, the same for every Seed.
std::vector<float> Noise(int32_t Frames, uint32_t Seed = 1);
// The left (Channel 0) or right (1) values of an interleaved signal.
std::vector<double> Channel(const std::vector<double>& Interleaved, int32_t Channel);

} // namespace sw::test

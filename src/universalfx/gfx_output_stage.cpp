/*
 * Finishes an interleaved stereo block in place: the filter first, then either the limiter, which
 * applies the output gain itself, or the gain alone. MixTuner is a separate step and does not look
 * at TunerOn. The limiter's envelopes and the tuner's phase are kept between calls, so that one
 * block continues where the last ended.
 */
#include "universalfx/gfx_output_stage.h"

#include "dsp/dsp_context.h"
#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TGfxOutputStage::TGfxOutputStage() {
    OutFilterL.ShareContext();
    OutFilterR.ShareContext();
}

void TGfxOutputStage::SetContext(TDSPContext* Ctx) {
    OutFilterL.SetContext(Ctx);
    OutFilterR.SetContext(Ctx);
    PeakEnv = 0.0;
    SmoothEnv = 0.0;
}

double TGfxOutputStage::LimiterCoefficient(int32_t Timecents, int32_t Rate) {
    // This is 2 / (N + 1) with N the time in samples: 10 ms at 44100 Hz is 441 samples and gives
    // about 0.0045.
    const double denominator = 1.0 + TimecentsToMs(static_cast<float>(Timecents)) * 0.001 * Rate;
    return 2.0 / std::max(denominator, 1.0);
}

void TGfxOutputStage::SetOutputGain(double Gain) {
    OutputGain = Gain;
    // Gains between 0.99 and 1.01 count as unity and Process skips the multiplication; the limiter
    // still uses the exact gain.
    OutputGainActive = Gain <= 0.99 || Gain >= 1.01;
}

void TGfxOutputStage::Process(double* Block, int32_t Frames) {
    if (OutFilterOn) {
        for (int32_t i = 0; i < Frames; ++i) {
            OutFilterL.Input = Block[2 * i];
            OutFilterL.ProcessSample();
            Block[2 * i] = OutFilterL.Output;
            OutFilterR.Input = Block[2 * i + 1];
            OutFilterR.ProcessSample();
            Block[2 * i + 1] = OutFilterR.Output;
        }
    }
    if (LimiterOn) {
        double peak = PeakEnv;
        double smooth = SmoothEnv;
        for (int32_t i = 0; i < Frames; ++i) {
            const double a = Block[2 * i] * OutputGain;
            const double b = Block[2 * i + 1] * OutputGain;
            const double e = (std::abs(a) + std::abs(b)) * 0.5;
            // The peak rises at once and falls by LimRelease; the smoothed level does the reverse,
            // rising by LimAttack and dropping to the peak at once.
            peak = e >= peak ? e : peak + (e - peak) * LimRelease;
            smooth = peak >= smooth ? smooth + (peak - smooth) * LimAttack : peak;
            double g = 1.0;
            if (smooth >= LimThreshold) {
                // The part above the threshold is scaled by LimRatio: threshold 0.75, level 1.5
                // and ratio 0 give a g of 0.5. The small addend avoids 0 / 0 when the threshold is
                // zero and the input silent.
                const double denominator = smooth + 1e-10;
                g = denominator == 0.0 ? 0.0
                                       : (LimThreshold + (smooth - LimThreshold) * LimRatio) / denominator;
            }
            Block[2 * i] = smooth >= LimThreshold ? a * g : a;
            Block[2 * i + 1] = smooth >= LimThreshold ? b * g : b;
        }
        PeakEnv = peak;
        SmoothEnv = smooth;
    } else if (OutputGainActive) {
        for (int32_t i = 0; i < 2 * Frames; ++i) {
            Block[i] *= OutputGain;
        }
    }
}

void TGfxOutputStage::MixTuner(double* Block, int32_t Frames, double InvSampleRate) {
    const double increment = NoteToFrequency(TunerNote) * InvSampleRate;
    double p = TunerPhase;
    for (int32_t i = 0; i < Frames; ++i) {
        double s;
        switch (TunerShape) {
        case 1:
            s = 2 * p - 1;
            break;
        case 2:
            s = p >= 0.5 ? 1.0 : -1.0;
            break;
        case 3:
            s = p >= 0.5 ? 3 - 4 * p : 4 * p - 1;
            break;
        default:
            s = std::sin(2 * std::numbers::pi * p);
            break;
        }
        Block[2 * i] += s;
        Block[2 * i + 1] += s;
        p += increment;
        if (p >= 1) {
            // Subtracting 1 instead of resetting to 0 keeps the fraction, so the pitch does not
            // drift.
            p -= 1;
        }
    }
    TunerPhase = p;
}

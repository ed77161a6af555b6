/*
 * Distorts both channels a block at a time on work copies; left and right stay untouched until the
 * last loop, because volume tracking and the dry mix still read the raw input. The copies pass
 * through the drive gain, tracking, any filters and clipping set to come first, the curve, and
 * then any clipping and filters set to follow it. The smoothed levels in TrackLeft and TrackRight
 * carry over between blocks, so each channel needs its own.
 */
#include "universalfx/distortion_section.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "universalfx/distortion_curves.h"

#include <algorithm>
#include <cmath>

namespace {

void SetLimited(double& field, double value) {
    if (value != field)
        field = std::clamp(value, 0.0, 1.0);
}

// Samples beyond the threshold become the clip level: with the sign kept, or (plain modes) all
// of them the level as it is.
void Clip(double* buffer, int32_t count, double threshold, double level, bool keepSign) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = buffer[i];
        if (keepSign) {
            if (x > threshold)
                buffer[i] = level;
            else if (x < -threshold)
                buffer[i] = -level;
        } else if (std::abs(x) > threshold) {
            buffer[i] = level;
        }
    }
}

void Scale(double* buffer, int32_t count, double factor) {
    for (int32_t i = 0; i < count; ++i)
        buffer[i] *= factor;
}

} // namespace

TZulkDistortion::TZulkDistortion() {
    for (TDSPMultiFilter* filter : {&Filter1, &Filter2, &Filter3, &Filter4})
        filter->ShareContext();
}

void TZulkDistortion::SetSurround(double value) {
    SetLimited(Surround, value);
}

void TZulkDistortion::SetDriveLeft(double value) {
    SetLimited(DriveLeft, value);
}

void TZulkDistortion::SetDriveRight(double value) {
    SetLimited(DriveRight, value);
}

void TZulkDistortion::SetVolTrackAmount(double value) {
    SetLimited(VolTrackAmount, value);
}

void TZulkDistortion::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    // A new context starts the tracking from silence instead of from the level of earlier audio.
    TrackLeft = TrackRight = 0.0;
    for (TDSPMultiFilter* filter : {&Filter1, &Filter2, &Filter3, &Filter4})
        filter->SetContext(Context);
}

double TZulkDistortion::Track(const double* input, double& level) {
    const int32_t count = Context->MsLength;
    const double* noise = DenormalNoise;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += std::abs(input[i] + noise[i]);
    // Averages this block's mean with the old level: 0.2 held and 0.6 now give 0.4, so the factor
    // is 2.5 at full amount and 1.75 at an amount of 0.5.
    level = (sum * InvMsLength + level) * 0.5;
    // At a level of 0.001 or less the inverse is 0 rather than a huge gain, so near silence
    // returns 1 - VolTrackAmount, which is 0 at full amount.
    const double inverse = level > 0.001 ? 1 / level : 0.0;
    return (1 - VolTrackAmount) + VolTrackAmount * inverse;
}

void TZulkDistortion::RunFilters(double* left, double* right) {
    if (Filter1Power)
        Filter1.ProcessBuffer(left);
    if (Filter2Power)
        Filter2.ProcessBuffer(left);
    if (Filter3Power)
        Filter3.ProcessBuffer(right);
    if (Filter4Power)
        Filter4.ProcessBuffer(right);
}

void TZulkDistortion::ProcessStereo(double* left, double* right) {
    const int32_t count = Context->MsLength;
    const double* noise = DenormalNoise;
    // The gain is 1 at a drive of 32/127, about 0.67 at drive 0 and about 3.33 at drive 1.
    double gainL = Power(5.0, (127 * DriveLeft - 32) / 127);
    double gainR = Power(5.0, (127 * DriveRight - 32) / 127);
    if (Flip) {
        gainL = -gainL;
        gainR = -gainR;
    }
    gainL *= InputGain;
    gainR *= InputGain;
    double* workL = LeftBuffer.data();
    double* workR = RightBuffer.data();
    for (int32_t i = 0; i < count; ++i) {
        workL[i] = (left[i] + noise[i]) * gainL;
        workR[i] = (right[i] + noise[i]) * gainR;
    }

    double kL = 0.0, kR = 0.0;
    const bool tracking = VolTrackType >= 1 && VolTrackType <= 3;
    if (tracking) {
        kL = Track(left, TrackLeft);
        kR = Track(right, TrackRight);
    }
    double driveL = DriveLeft, driveR = DriveRight;
    if (VolTrackType == 1 || VolTrackType == 3) {
        Scale(workL, count, kL);
        Scale(workR, count, kR);
    } else if (VolTrackType == 2) {
        // A quiet block tracks up to a thousandfold; the curves are made for drives of 0..1.
        driveL = std::clamp(DriveLeft * kL, 0.0, 1.0);
        driveR = std::clamp(DriveRight * kR, 0.0, 1.0);
    }

    if (PreFilter)
        RunFilters(workL, workR);
    if (ClipMode == 1 || ClipMode == 3) {
        Clip(workL, count, ClipThreshold, ClipTo, ClipMode == 3);
        Clip(workR, count, ClipThreshold, ClipTo, ClipMode == 3);
    }
    WaveShape(count, workL, TypeLeft, driveL);
    WaveShape(count, workR, TypeRight, driveR);
    if (ClipMode == 2 || ClipMode == 4) {
        Clip(workL, count, ClipThreshold, ClipTo, ClipMode == 4);
        Clip(workR, count, ClipThreshold, ClipTo, ClipMode == 4);
    }
    if (!PreFilter)
        RunFilters(workL, workR);
    // The scaling is undone only after clipping, curve and filters, so these work on the evened
    // level while the output regains its loudness changes. A factor of 0 has no inverse and leaves
    // the block silent.
    if (VolTrackType == 3) {
        Scale(workL, count, kL == 0 ? 0.0 : 1 / kL);
        Scale(workR, count, kR == 0 ? 0.0 : 1 / kR);
    }

    for (int32_t i = 0; i < count; ++i) {
        const double l = workL[i], r = workR[i];
        // A Surround of 0 keeps the channels apart, 0.5 gives both their mean and 1 swaps them; at
        // 0.4, a left of 1 and a right of 0 become 0.6 and 0.4.
        const double mixL = l + (r - l) * Surround;
        const double mixR = r + (l - r) * Surround;
        left[i] = mixL * OutWetLeft + left[i] * OutDryLeft;
        right[i] = mixR * OutWetRight + right[i] * OutDryRight;
    }
}

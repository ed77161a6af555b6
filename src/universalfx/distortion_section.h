#pragma once

#include "dsp/filters/multi_filter.h"
#include "universalfx/stereo_effect.h"

#include <cstdint>

// The distortion section: per channel a pre-amplifier, optional volume tracking, optional
// clipping before or after the waveshaper (WaveShape), two filters before or after the shaper,
// and a left/right cross-mix ("surround") before the wet/dry mix. Clip modes 1 and 2 set every
// clipped sample to ClipTo whatever its sign; 3 and 4 keep the sign.
class TZulkDistortion : public TDSPStereoEffect {
public:
    TZulkDistortion();

    // Each when different, limited to 0..1.
    void SetSurround(double value);
    void SetDriveLeft(double value);
    void SetDriveRight(double value);
    void SetVolTrackAmount(double value);
    // 1 scales the input by the tracked level, 2 scales the shaper drives (never beyond 0..1),
    // 3 scales the input and undoes it after the shaper; others track nothing.
    void SetVolTrackType(int32_t value) { VolTrackType = value; }
    void SetClipThreshold(double value) { ClipThreshold = value; }
    void SetClipTo(double value) { ClipTo = value; }
    // 0 none, 1 before the shaper, 2 after it, 3 and 4 the same keeping the sign.
    void SetClipMode(uint8_t value) { ClipMode = value; }
    void SetClipType(uint8_t value) { ClipType = value; }
    // 0 becomes 1.
    void SetTypeLeft(uint8_t value) { TypeLeft = value == 0 ? 1 : value; }
    void SetTypeRight(uint8_t value) { TypeRight = value == 0 ? 1 : value; }
    void SetPreFilter(bool value) { PreFilter = value; }
    void SetFlip(bool value) { Flip = value; }
    void SetFilter1Power(bool value) { Filter1Power = value; }
    void SetFilter2Power(bool value) { Filter2Power = value; }
    void SetFilter3Power(bool value) { Filter3Power = value; }
    void SetFilter4Power(bool value) { Filter4Power = value; }

    void SetContext(TDSPContext* ctx) override;
    void ProcessStereo(double* left, double* right) override;

    double Surround = 0.4;
    double DriveLeft = 0.0001223;
    double DriveRight = 0.0600121;
    double ClipTo = 0.5;
    double ClipThreshold = 10.0;
    double TrackLeft = 0.0;
    double TrackRight = 0.0;
    double VolTrackAmount = 0.0;
    int32_t VolTrackType = 0;
    uint8_t ClipMode = 0;
    uint8_t ClipType = 0;
    uint8_t TypeLeft = 1;
    uint8_t TypeRight = 1;
    bool PreFilter = false;
    bool Flip = false;
    bool Filter1Power = false;
    bool Filter2Power = false;
    bool Filter3Power = false;
    bool Filter4Power = false;
    TDSPMultiFilter Filter1, Filter2; // left
    TDSPMultiFilter Filter3, Filter4; // right

private:
    void RunFilters(double* left, double* right);
    // The tracking factor of one channel from the block's mean absolute input.
    double Track(const double* input, double& level);
};

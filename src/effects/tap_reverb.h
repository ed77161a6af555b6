#pragma once

#include "effects/synthcard_reverb.h"
#include "effects/unit_hints.h"
#include "effects/unit_params.h"

#include <algorithm>
#include <array>

// The base of Reverb2, XVerb and ModVerb: one line per channel read under the write position and
// at up to six taps placed at fractions of the line. A tap position is an index into the line,
// not an offset behind the write position: placed when the line or a fraction changed, it then
// runs on with the write position, so the delay it reads is where the write position stood then.
class TTapReverb : public TSynthcardReverb {
public:
    static constexpr int32_t kMaxTaps = 6;
    enum : int32_t { kDry = 10, kWet, kUnit, kLength, kFeedback };

    // Places the taps once a resize or a fraction change asks for it.
    void UpdateBuffers() override;

    std::array<double, kMaxTaps> TapFraction{};
    std::array<int64_t, kMaxTaps> TapPos{};

protected:
    // Taps taps whose fractions are the parameters from FirstFraction on.
    TTapReverb(int32_t Taps, int32_t FirstFraction);
    void ParameterChanged(int32_t Index) override;
    // Where the taps go at a new line or fraction.
    virtual void PlaceTaps();

    // Frames frames of the block from In to Out (interleaved): the line cell and the taps mixed
    // wet with the dry input, the input added into the cell, the cell scaled by the feedback and
    // given to Loop(Channel, value) on its way back in.
    template <class TLoop> void RunFrames(const double* In, double* Out, int32_t Frames, TLoop&& Loop) {
        double* left = LeftLine.data();
        double* right = RightLine.data();
        const int64_t size = LineSize;
        for (int32_t i = 0; i < Frames; ++i) {
            const uint32_t p = WritePos;
            double sumL = left[p];
            double sumR = right[p];
            for (int32_t t = 0; t < TapCount; ++t) {
                int64_t& pos = TapPos[static_cast<std::size_t>(t)];
                sumL += left[pos];
                sumR += right[pos];
                if (++pos == size) {
                    pos = 0;
                }
            }
            const double inL = In[2 * i];
            const double inR = In[2 * i + 1];
            Out[2 * i] = sumL * Wet + inL * Dry;
            Out[2 * i + 1] = sumR * Wet + inR * Dry;
            // A loop that runs away (feedback near 1 through a resonant filter) stays bounded.
            left[p] = std::clamp(Loop(0, (left[p] + inL) * Feedback), -kLineLimit, kLineLimit);
            right[p] = std::clamp(Loop(1, (right[p] + inR) * Feedback), -kLineLimit, kLineLimit);
            AdvanceWritePos();
        }
    }

    int32_t TapCount;

private:
    int32_t FirstFraction;
};

// The first five rows of a tap reverb: "Dry Out", "Wet Out", "Length Unit", "Length" and
// "Feedback", on the unit panel.
constexpr std::array<TUnitParam, 5> TapReverbLevelRows(const char* UnitCaption, int16_t FeedbackKind) {
    using R = TTapReverb;
    return {{
        {R::kDry, "Dry Out", 46, 0, 200, 65, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
        {R::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
        {R::kUnit, "Length Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 4, 70,
         UnitCaption, 0x24},
        {R::kLength, "Length", 8, 1, 4096, 257, 0, kLengthHint, kKnob, kUnitPanel, 36, 8, "Len", 0},
        {R::kFeedback, "Feedback", FeedbackKind, -127, 127, 110, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52,
         "Fbk", 0},
    }};
}

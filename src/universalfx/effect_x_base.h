#pragma once

#include "dsp/filters/multi_filter.h"
#include "effects/synthcard_fx.h"
#include "universalfx/stereo_effect.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The base of the units that offer one stereo section of the multi-effect as an effect of its
// own: it owns the section, hands it the unit's context and tempo, runs it over the unit's
// blocks and stops running it after a stretch of silent output. One wide panel holds every
// control.
class TEffectXBase : public TSynthcardFX {
public:
    // Blocks of output within +-kQuietLevel, one after another, after which the section rests.
    static constexpr int32_t kRestBlocks = 375;
    static constexpr double kQuietLevel = 0.001;

    ~TEffectXBase() override;

protected:
    TEffectXBase();

    // Makes the unit's section, with interleaved frames in and out, and keeps it.
    template <class TSection> TSection& MakeSection() {
        auto made = std::make_unique<TSection>();
        TSection& section = *made;
        section.SetInterleavedIO(true);
        Section = std::move(made);
        return section;
    }
    // The controls of the knobs at these parameters ask for the second knob style.
    void UseSecondKnobStyle(std::initializer_list<int32_t> Params);
    // These parameters move in steps of a tenth.
    void UseTenthSteps(std::initializer_list<int32_t> Params);

    void ProcessSamples() override;
    void ContextChanged() override;
    void TempoChanged() override;
    // One panel captioned with the unit's name, 2 pixels under the title panel, 150 high.
    std::vector<TUnitPanel> EditorPanels() const override;

    // The text of a controller display: "---" where no parameter is mapped; for Number ==
    // Param the text of the value, taken to the nearest integer, in Texts (empty beyond them).
    int32_t ControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value, int32_t Param,
                              const std::vector<std::string>& Texts);

    // The scalings of the parameters: a gain of 0..1000..1502 as -60..0..+30 dB, a balance of
    // 0..200 as 0..1, a note as a frequency on the control-rate LFOs.
    static double Gain(float Value);
    static float Balance(float Value);
    static double LfoFrequency(float Note);
    // A filter's setting from its parameter: the type 0..50, the cutoff in Hz, Q or bandwidth
    // x 0.001.
    enum TFilterSetting : int32_t { kFilterType, kFilterCutoff, kFilterQ, kFilterBandwidth };
    static void SetFilter(TDSPMultiFilter& Filter, TFilterSetting Setting, float Value);

    std::unique_ptr<TDSPStereoEffect> Section;
};

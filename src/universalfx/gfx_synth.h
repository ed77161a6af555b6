#pragma once

#include "dsp/dsp_oscillator.h"
#include "dsp/filters/multi_filter.h"
#include "plugin/dsp_plugin_x.h"
#include "universalfx/chorus_section.h"
#include "universalfx/delay_section.h"
#include "universalfx/distortion_section.h"
#include "universalfx/eq_section.h"
#include "universalfx/gfx_shift_stage.h"
#include "universalfx/phaser_section.h"
#include "universalfx/reverb_section.h"
#include "universalfx/xfilter_section.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The processing engine of the seven-section multi-effect: reverb, distortion, phaser, delay,
// chorus, filter loop and equaliser stand in seven slots whose order the user chooses and run
// one millisecond at a time in series or side by side, between a pre and a post stage of shift
// and gain. The unit built on it writes each input block into LeftBlock and RightBlock and calls
// ProcessBlock, which leaves the result in output 0's OutputBuffer.
class TSynthcardGFXSynth : public TDSPPLuginX {
public:
    static constexpr int32_t kSlots = 7;
    static constexpr int32_t kLfos = 6;
    // The sections in the order of their order parameters ("Reverb Index" .. "EQ Index").
    enum TSectionKind : int32_t { kReverb, kDistortion, kPhaser, kDelay, kChorus, kXFilter, kEq };

    TSynthcardGFXSynth();
    ~TSynthcardGFXSynth() override;

    // Every section, LFO and output filter follows the context; then the shifts and, once the
    // parameters are in place, every parameter is applied again, so that nothing derived from
    // the old rate (line lengths, tunings, coefficients) survives the change.
    void SetContext(TDSPContext* Ctx) override;
    void AllocResources() override;
    void FreeResources() override;
    void ResetDSP() override;
    // A rebuild bracket (the one every full application of the parameters opens) rebuilds the
    // sections first.
    void BeginUpdate(bool Rebuild) override;

    // Puts Moved into Slot (0..6; other slots are ignored); the section there takes the slot
    // Moved left, and its order parameter follows.
    void SetSectionOrder(TDSPStereoEffect* Moved, int32_t Slot);
    // Frees and re-creates every section in its slot and the six LFOs; Reapply applies every
    // parameter to them again.
    void RecreateSections(bool Reapply);
    void ClearSectionBuffers();
    // Both stages from PreShift and PostShift (tenths of milliseconds) at the context's rate.
    void UpdateShifts();

    // One block of LeftBlock and RightBlock into output 0's OutputBuffer.
    virtual void ProcessBlock();
    virtual void ProcessSections();

    TDSPStereoEffect* Section(TSectionKind Kind) const;
    TDSPReverbX& Reverb() const { return *fReverb; }
    TZulkDistortion& Distortion() const { return *fDistortion; }
    TZulkPhaser& Phaser() const { return *fPhaser; }
    TZulkDelay& Delay() const { return *fDelay; }
    TZulkChorus& Chorus() const { return *fChorus; }
    TZulkXFilter& XFilter() const { return *fXFilter; }
    TZulkEq& Eq() const { return *fEq; }
    TDSPOscillator& Lfo(int32_t Index) const { return *fLfos[static_cast<std::size_t>(Index)]; }

    // The processing order: slot 0 runs first. Each section stands in exactly one slot.
    std::array<TDSPStereoEffect*, kSlots> Sections{};
    TDSPMultiFilter OutFilterL;
    TDSPMultiFilter OutFilterR;
    std::vector<double> LeftBlock;
    std::vector<double> RightBlock;
    std::vector<double> CopyL;
    std::vector<double> CopyR;
    std::vector<double> SumL;
    std::vector<double> SumR;
    TGfxShiftStage PreStage;
    TGfxShiftStage PostStage;
    int32_t MaxShift = 5000;
    double PreShift = 0.0;  // tenths of milliseconds
    double PostShift = 0.0; // tenths of milliseconds
    double PreAmp = 1.0;
    double PostAmp = 1.0;
    bool PreAmpActive = false;
    bool PostAmpActive = false;
    int32_t ProcessType = 0; // 0 series, 1 parallel
    bool FxOn = true;
    // Set by the unit once the parameter map is filled; until then the engine's parameter
    // handling does nothing of its own.
    bool EngineReady = false;
    // Engine parameter identifier (0..316) to plug-in parameter, -1 where none.
    std::array<int16_t, 317> ParamOfId{};

protected:
    void TempoChanged() override;
    void SetSectionContexts();
    void PassTempo();

private:
    void ProcessSeries();
    void ProcessParallel();
    // Makes the section of Kind anew and puts it where the old one stood.
    void RecreateSection(TSectionKind Kind);
    void CreateLfos();

    std::unique_ptr<TDSPReverbX> fReverb;
    std::unique_ptr<TZulkDistortion> fDistortion;
    std::unique_ptr<TZulkPhaser> fPhaser;
    std::unique_ptr<TZulkDelay> fDelay;
    std::unique_ptr<TZulkChorus> fChorus;
    std::unique_ptr<TZulkXFilter> fXFilter;
    std::unique_ptr<TZulkEq> fEq;
    std::array<std::unique_ptr<TDSPOscillator>, kLfos> fLfos;
    bool fOrderGuard = false;
};

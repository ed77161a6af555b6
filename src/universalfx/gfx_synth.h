#pragma once

#include "dsp/dsp_oscillator.h"
#include "dsp/filters/multi_filter.h"
#include "plugin/dsp_plugin_x.h"
#include "universalfx/chorus_section.h"
#include "universalfx/delay_section.h"
#include "universalfx/distortion_section.h"
#include "universalfx/eq_section.h"
#include "universalfx/gfx_output_stage.h"
#include "universalfx/gfx_param_table.h"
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

    // The multi-effect's editor: the section panels and the "FX Out" container with its
    // sub-pages, page buttons, sub-preset buttons, the delay's "Beat" menu and the tuner's menu.
    std::unique_ptr<TPluginEditor> MakeEditor(const TPluginEditorHandler& Makers) override;
    // The sub-preset groups of the sections and of "FX Out" (GfxSubPresetGroups), each made
    // once; the editor makes them before it adds their buttons.
    void AddSectionSubPresetGroups();
    // Item n of the "Beat" menu: the delay in ticks, both lengths n quarter seconds.
    void BeatMenuChosen(int32_t Item);

    // One block of LeftBlock and RightBlock into output 0's OutputBuffer, the tuner tone added.
    virtual void ProcessBlock();
    // The output filter and the limiter or output gain on output 0's OutputBuffer.
    virtual void ProcessOutput();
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
    TGfxOutputStage OutStage;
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
    std::array<int16_t, kGfxEngineParams> ParamOfId{};
    // Plug-in parameter to engine parameter identifier, -1 for the framework's.
    std::vector<int16_t> IdOfParam;

    // The engine's descriptors after the framework's, once the map is filled.
    void InitParameters() override;
    int32_t GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) override;
    void SetDefaultControllerMap() override;
    // Applies again every modulation target whose identifier lies in Low..High.
    void ReapplyTargets(int32_t Low, int32_t High);
    // IdOfParam from ParamOfId, and the modulation targets.
    void BuildModulationTargets();
    // Once per processed block: steps the LFOs and re-applies every target a slot reaches.
    void ApplyModulation();

    // The value of a modulatable parameter after its conversion, before modulation.
    std::array<float, kGfxEngineParams> BaseValue{};
    // "LeftRight" 0 or "Left" 1 (2..7 have no name) of the sections with two channel settings.
    uint8_t DistChannelMode = 0;
    uint8_t PhaserChannelMode = 0;
    uint8_t DelayChannelMode = 0;
    uint8_t ChorusChannelMode = 0;
    uint8_t XFilterChannelMode = 0;
    uint8_t EqChannelMode = 0;
    int32_t ModTargetCount = 0;
    std::array<uint8_t, kGfxModTargets> TargetTouched{};
    std::array<float, kGfxEngineParams> ModSum{};
    // For the slots' source and destination parameters: the target each last reached.
    std::array<int16_t, kGfxEngineParams> SlotTarget{};
    bool ModulationWasOn = false;

protected:
    // The controls of the section panels (UnitPanel false) or of the unit's own panel.
    void PlaceControls(bool UnitPanel);
    // The sub-preset group Group takes the parameters of engine identifiers First..Last.
    void AddSubPresetRange(int32_t Group, int32_t First, int32_t Last);
    void ParameterChanged(int32_t Index) override;
    void TempoChanged() override;
    void SetSectionContexts();
    void PassTempo();

private:
    // The reaction to a change of engine parameter Id.
    void EngineParamChanged(int32_t Id);
    void SlotChanged(int32_t Id);
    void ChannelModeChanged(int32_t Id);
    // The handler of modulation target Id: its setter with (1 + X) x its base value, under the
    // rules that tie a right channel to its left twin.
    void RunHandler(int32_t Id, double X);
    void SetTarget(int32_t Id, double Value);
    // The channel mode of the section parameter Id belongs to; 0 for sections without one.
    uint8_t ChannelModeOf(int32_t Id) const;
    int32_t IdInt(int32_t Id);
    float IdFloat(int32_t Id);
    void ReportFilterFault();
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
    bool fFilterFaultReported = false;
};

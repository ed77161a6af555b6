/*
 * Drives a stereo phaser section from the knobs of one unit. ApplyOwn reads a raw parameter value,
 * scales it and calls the matching setter of the section or of one of its two LFOs. Left and right
 * settings have separate cases, and the pair table given to the base tells which right settings
 * can be fed from a left parameter. The section is made in the constructor, before a parameter can
 * be applied to it.
 */
#include "universalfx/fx_phaserx/fx_phaserx.h"

#include "universalfx/section_units.h"

namespace FXPhaserX {

namespace {

using U = TPhaserX;

constexpr int32_t kField = kChoiceField;
constexpr const char* kWaveHint = "Selects which Waveform to generate.";
constexpr const char* kFreqHint = "Frequency of the LFO";

// Phase and depth are kept in thousandths and start slightly apart on the two sides, 900 against
// 910 for phase and 900 against 904 for depth, so the channels differ until the right one follows
// the left.
constexpr TUnitParam kParams[] = {
    {U::kWetGain, "PhsWetGain", 75, -1502, 1502, 1000, 0, "Phaser wet gain amount", kField, kUnitPanel, 2,
     176, "Wet", 0x22},
    {U::kPan, "PhsPan", 59, 0, 200, 100, 0, "Phaser Pan", kField, kUnitPanel, 2, 356, "Pan", 0x22},
    {U::kMix, "PhsMix", 59, 0, 200, 100, 0, "Phaser Dry/Wet Balance", kField, kUnitPanel, 2, 86, "Mix", 0x22},
    {U::kInvertLeft, "PhsInvL", 11, 0, 1, 0, 0, "Phaser Invert left channel", kField, kUnitPanel, 2, 446,
     "InvL", 0x22},
    {U::kInvertRight, "PhsInvR", 11, 0, 1, 0, 0, "Phaser Invert right channel", kField, kUnitPanel, 2, 536,
     "InvR", 0x22},
    {U::kPhaseLeft, "PhsL", 59, 0, 1000, 900, 0, "Left Phase", kKnob, kUnitPanel, 54, 198, "PhsL", 0},
    {U::kPhaseRight, "PhsR", 59, 0, 1000, 910, 0, "Right Phase", kKnob, kUnitPanel, 54, 510, "PhsR", 0},
    {U::kDepthLeft, "PhsDpthL", 59, 0, 1000, 900, 0, "Left Depth", kKnob, kUnitPanel, 54, 237, "DpthL", 0},
    {U::kDepthRight, "PhsPpthR", 59, 0, 1000, 904, 0, "Right Depth", kKnob, kUnitPanel, 54, 549, "DpthR", 0},
    {U::kFeedbackLeft, "PhsFBL", 60, -200, 200, 95, 0, "Left feedback", kKnob, kUnitPanel, 54, 276, "FBL", 0},
    {U::kFeedbackRight, "PhsFBR", 60, -200, 200, 95, 0, "Right feedback", kKnob, kUnitPanel, 54, 588, "FBR",
     0},
    {U::kLeftToRight, "PhsLR", 60, -200, 200, 45, 0, "Left Right", kKnob, kUnitPanel, 54, 315, "LR", 0},
    {U::kRightToLeft, "PhsRL", 60, -200, 200, 45, 0, "Right Left", kKnob, kUnitPanel, 54, 627, "RL", 0},
    {U::kWaveLeft, "PhsLWave", 12, 0, 127, 30, 0, kWaveHint, kField, kUnitPanel, 34, 4, "WaveL", 0x24},
    {U::kWaveRight, "PhsRWave", 12, 0, 127, 30, 0, kWaveHint, kField, kUnitPanel, 52, 4, "WaveR", 0x24},
    {U::kAmpLeft, "PhsModLAmp", 75, -1502, 1502, 1000, 0, "", kKnob, kUnitPanel, 54, 159, "AmpL", 0},
    {U::kAmpRight, "PhsModRAmp", 75, -1502, 1502, 1000, 0, "", kKnob, kUnitPanel, 54, 471, "AmpR", 0},
    {U::kFreqLeft, "PhsModLFrq", 28, -128, 60, -90, 0, kFreqHint, kKnob, kUnitPanel, 54, 120, "FrqL", 0},
    {U::kFreqRight, "PhsModRFrq", 28, -128, 60, -87, 0, kFreqHint, kKnob, kUnitPanel, 54, 432, "FrqR", 0},
    {U::kStagesLeft, "PhsStrL", 8, 1, 100, 6, 0, "StrengthL", kKnob, kUnitPanel, 54, 354, "StrL", 0},
    {U::kStagesRight, "PhsStrR", 8, 1, 100, 6, 0, "StrengthR", kKnob, kUnitPanel, 54, 666, "StrR", 0},
    {U::kShift, "PhsRShft", 46, -2550, 2550, 0, 0, "Shift", kField, kUnitPanel, 110, 120, "Shift", 0x22},
    {U::kChannelMode, "PhsChnMode", 8, 0, 7, 0, 0,
     "Phaser channel mode. Left uses left channel settings for right channel.", kField, kUnitPanel, 2, 626,
     "Chn", 0x22},
    {U::kDryGain, "PhsDryGain", 75, -1502, 1502, 1000, 0, "Phaser dry gain amount", kField, kUnitPanel, 2,
     266, "Dry", 0x22},
    {U::kInputAmount, "Phaser In Amt", 75, 0, 1502, 1000, 0, "Input amount of effect", kField, kUnitPanel,
     110, 220, "Input Vol", 0x24},
};

// The left and right parameters of each pair; phase, depth and feedback follow in every mode
// but 0.
constexpr U::TPair kPairs[] = {
    {U::kPhaseLeft, U::kPhaseRight, true},       {U::kDepthLeft, U::kDepthRight, true},
    {U::kFeedbackLeft, U::kFeedbackRight, true}, {U::kWaveLeft, U::kWaveRight, false},
    {U::kAmpLeft, U::kAmpRight, false},          {U::kFreqLeft, U::kFreqRight, false},
    {U::kStagesLeft, U::kStagesRight, false},
};

} // namespace

// MakeSection hands the section to the base, which is already built at this point, and returns a
// reference to it. Phaser is therefore a typed view of the base's section and must not be used
// after the base lets go of it.
TPhaserX::TPhaserX() : TPairedSectionUnit(kParamCount, kPairs, false), Phaser(MakeSection<TZulkPhaser>()) {
    ApplyIdentity(SectionUnit("FXPhaserX"));
    ProgramVersion = 1100;
}

std::span<const TUnitParam> TPhaserX::UnitParams() const {
    return kParams;
}

void TPhaserX::InitParameters() {
    TEffectXBase::InitParameters();
    // The frequencies are notes, so a tenth is a tenth of a semitone: -90 can move to -89.9.
    UseTenthSteps({kFreqLeft, kFreqRight});
}

// The case is chosen by Index but the value comes from Source, which lets a right setting be fed
// by its left parameter. For Index kPhaseRight and Source kPhaseLeft at 900, the right phase
// becomes 0.9 whatever its own knob shows.
void TPhaserX::ApplyOwn(int32_t Index, int32_t Source) {
    const float v = GetParamFloat(Source);
    switch (Index) {
    case kPhaseLeft:
        Phaser.SetPhaseLeft(v * 0.001f);
        break;
    case kPhaseRight:
        Phaser.SetPhaseRight(v * 0.001f);
        break;
    case kDepthLeft:
        Phaser.SetDepthLeft(v * 0.001f);
        break;
    case kDepthRight:
        Phaser.SetDepthRight(v * 0.001f);
        break;
    case kFeedbackLeft:
        Phaser.SetFeedbackLeft(Balance(v));
        break;
    case kFeedbackRight:
        Phaser.SetFeedbackRight(Balance(v));
        break;
    // The two cross amounts are in no pair, so each direction keeps a parameter of its own.
    case kLeftToRight:
        Phaser.SetLeftToRight(Balance(v));
        break;
    case kRightToLeft:
        Phaser.SetRightToLeft(Balance(v));
        break;
    case kWaveLeft:
        // Lfo1 belongs to the left settings and Lfo2 to the right ones. When the right wave
        // follows the left, Lfo2 gets the waveform read from kWaveLeft.
        Phaser.Lfo1.SetWaveform(GetParamInt(Source));
        break;
    case kWaveRight:
        Phaser.Lfo2.SetWaveform(GetParamInt(Source));
        break;
    case kAmpLeft:
        Phaser.Lfo1.SetAmplitude(Gain(v));
        break;
    case kAmpRight:
        Phaser.Lfo2.SetAmplitude(Gain(v));
        break;
    case kFreqLeft:
        Phaser.Lfo1.SetFrequency(LfoFrequency(v));
        break;
    case kFreqRight:
        Phaser.Lfo2.SetFrequency(LfoFrequency(v));
        break;
    case kStagesLeft:
        // The table limits the value to 1..100, which fits the byte. A maximum above 255 would
        // wrap in this cast.
        Phaser.SetStagesLeft(static_cast<uint8_t>(GetParamInt(Source)));
        break;
    case kStagesRight:
        Phaser.SetStagesRight(static_cast<uint8_t>(GetParamInt(Source)));
        break;
    case kShift:
        // The stored value is in tenths: 15 gives a shift of 1.5, and the range of -2550..2550
        // becomes -255..255.
        Phaser.SetShift(v * 0.1f);
        break;
    // Parameters without a case, such as the channel mode and the dry gain, leave the section
    // untouched here.
    default:
        break;
    }
}

} // namespace FXPhaserX

// Only the handle goes back to the caller; the unit behind it stays allocated.
TDSPPLuginX* const* CreateFXPhaserX() {
    return (new FXPhaserX::TPhaserX())->GetPluginHandle();
}

/*
 * Turns the unit's parameters into settings of one chorus section, which the base runs over the
 * audio. A static table describes the parameters, and ApplyOwn passes a value on to the section,
 * scaled where needed. The pairs given to the base let a right setting take its value from the
 * left parameter, so ApplyOwn gets the setting to change and the parameter to read as separate
 * numbers. The constructor makes the section, and the base owns it.
 */
#include "universalfx/fx_chorusx/fx_chorusx.h"

#include "effects/unit_hints.h"
#include "universalfx/section_units.h"

namespace FXChorusX {

namespace {

using U = TChorusX;

constexpr int32_t kField = kChoiceField;
constexpr const char* kWaveHint = "Selects which Waveform to generate.";
constexpr const char* kFreqHint = "Frequency of the LFO";

// Rows follow the enum order. The fourth to sixth values are minimum, maximum and default, and the
// two numbers after the panel are top and left. The LFO amplitudes start at 1000, which Gain turns
// into 0 dB.
constexpr TUnitParam kParams[] = {
    {U::kWetGain, "ChrsGain", 75, -1502, 1502, 1000, 0, "Chorus gain amount", kField, kUnitPanel, 2, 176,
     "Wet", 0x22},
    {U::kPan, "ChrsPan", 59, 0, 200, 100, 0, "Pan", kField, kUnitPanel, 2, 356, "Pan", 0x22},
    {U::kMix, "ChrsMix", 59, 0, 200, 100, 0, "Dry Wet Balance", kField, kUnitPanel, 2, 86, "Mix", 0x22},
    {U::kInvertLeft, "ChrsInvL", 11, 0, 1, 0, 0, "Invert left channel", kField, kUnitPanel, 2, 446, "InvL",
     0x22},
    {U::kInvertRight, "ChrsInvR", 11, 0, 1, 0, 0, "Invert right channel", kField, kUnitPanel, 2, 536, "InvR",
     0x22},
    {U::kTimeUnit, "ChrsTimeUnit", 16, 0, 1, 0, 0, kLengthUnitHint, kField, kUnitPanel, 119, 320, "Unit",
     0x22},
    {U::kLengthLeft, "ChrsLenL", 8, 1, 1024, 100, 0, "", kKnob, kUnitPanel, 34, 122, "LenL", 0},
    {U::kLengthRight, "ChrsLenR", 8, 1, 1024, 100, 0, "", kKnob, kUnitPanel, 96, 122, "LenR", 0},
    {U::kFeedbackLeft, "ChrsLFB", 60, -200, 200, 0, 0, "Feedback for left channel", kKnob, kUnitPanel, 34,
     161, "FBL", 0},
    {U::kFeedbackRight, "ChrsRFB", 60, -200, 200, 0, 0, "Feedback for right channel", kKnob, kUnitPanel, 96,
     161, "FBR", 0},
    {U::kLeftToRight, "ChrsLR", 60, -200, 200, 0, 0, "Left to right amount", kKnob, kUnitPanel, 34, 200, "LR",
     0},
    {U::kRightToLeft, "ChrsRL", 60, -200, 200, 0, 0, "Right to left amount", kKnob, kUnitPanel, 96, 200, "RL",
     0},
    {U::kMod1LeftWave, "ChrsMod1LWave", 12, 0, 127, 30, 0, kWaveHint, kField, kUnitPanel, 25, 56, "M1LWave",
     0x22},
    {U::kMod2LeftWave, "ChrsMod2LWave", 12, 0, 127, 30, 0, kWaveHint, kField, kUnitPanel, 43, 56, "M2LWave",
     0x22},
    {U::kMod1RightWave, "ChrsMod1RWave", 12, 0, 127, 30, 0, kWaveHint, kField, kUnitPanel, 61, 56, "M1RWave",
     0x22},
    {U::kMod2RightWave, "ChrsMod2RWave", 12, 0, 127, 30, 0, kWaveHint, kField, kUnitPanel, 79, 56, "M2RWave",
     0x22},
    {U::kMod1LeftAmp, "ChrsMod1LAmp", 75, -1502, 1502, 1000, 0, "", kKnob, kUnitPanel, 49, 346, "M1LAmp", 0},
    {U::kMod2LeftAmp, "ChrsMod2LAmp", 75, -1502, 1502, 1000, 0, "", kKnob, kUnitPanel, 49, 458, "M2LAmp", 0},
    {U::kMod1RightAmp, "ChrsMod1RAmp", 75, -1502, 1502, 1000, 0, "", kKnob, kUnitPanel, 49, 570, "M1RAmp", 0},
    {U::kMod2RightAmp, "ChrsMod2RAmp", 75, -1502, 1502, 1000, 0, "", kKnob, kUnitPanel, 49, 682, "M2RAmp", 0},
    {U::kMod1LeftFreq, "ChrsMod1LFrq", 28, -128, 60, -14, 0, kFreqHint, kKnob, kUnitPanel, 49, 290, "M1LFrq",
     0},
    {U::kMod2LeftFreq, "ChrsMod2LFrq", 28, -128, 60, -14, 0, kFreqHint, kKnob, kUnitPanel, 49, 402, "M2LFrq",
     0},
    {U::kMod1RightFreq, "ChrsMod1RFrq", 28, -128, 60, -14, 0, kFreqHint, kKnob, kUnitPanel, 49, 514, "M1RFrq",
     0},
    {U::kMod2RightFreq, "ChrsMod2RFrq", 28, -128, 60, -14, 0, kFreqHint, kKnob, kUnitPanel, 49, 626, "M2RFrq",
     0},
    {U::kSizeLeft, "ChrsSizeL", 8, 0, 512, 6, 0, "Left size", kKnob, kUnitPanel, 34, 239, "SizeL", 0},
    {U::kSizeRight, "ChrsSizeR", 8, 0, 512, 6, 0, "Right size", kKnob, kUnitPanel, 96, 239, "SizeR", 0},
    {U::kChannelMode, "ChrsChnMode", 8, 0, 7, 0, 0,
     "Channel mode for chorus. Left uses left channel settings for both channels.", kField, kUnitPanel, 2,
     626, "Chn", 0x22},
    {U::kDryGain, "ChrsDry", 75, -1502, 1502, 1000, 0, "Chorus gain amount", kField, kUnitPanel, 2, 266,
     "Dry", 0x22},
    {U::kInputAmount, "Chorus In Amt", 75, 0, 1502, 1000, 0, "Input amount of effect", kField, kUnitPanel,
     119, 420, "Input Vol", 0x24},
};

// The left and right parameters of each pair whose right one follows the left in mode 1.
constexpr U::TPair kPairs[] = {
    {U::kLengthLeft, U::kLengthRight, false},     {U::kFeedbackLeft, U::kFeedbackRight, false},
    {U::kMod1LeftWave, U::kMod1RightWave, false}, {U::kMod2LeftWave, U::kMod2RightWave, false},
    {U::kMod1LeftAmp, U::kMod1RightAmp, false},   {U::kMod2LeftAmp, U::kMod2RightAmp, false},
    {U::kMod1LeftFreq, U::kMod1RightFreq, false}, {U::kMod2LeftFreq, U::kMod2RightFreq, false},
    {U::kSizeLeft, U::kSizeRight, false},
};

} // namespace

// The base is built before the member, so MakeSection can store the section there and Chorus can
// refer to the same object. A second MakeSection call would replace the section and leave the
// reference dangling.
TChorusX::TChorusX() : TPairedSectionUnit(kParamCount, kPairs, true), Chorus(MakeSection<TZulkChorus>()) {
    ApplyIdentity(SectionUnit("FXChorusX"));
    ProgramVersion = 1100;
}

std::span<const TUnitParam> TChorusX::UnitParams() const {
    return kParams;
}

void TChorusX::InitParameters() {
    TEffectXBase::InitParameters();
    UseSecondKnobStyle({kMod1LeftAmp, kMod2LeftAmp, kMod1RightAmp, kMod2RightAmp, kMod1LeftFreq,
                        kMod2LeftFreq, kMod1RightFreq, kMod2RightFreq});
    // Steps of a tenth let an LFO note fall between semitones, such as -13.9 between -14 and -13,
    // and a size between whole units.
    UseTenthSteps({kMod1LeftFreq, kMod2LeftFreq, kMod1RightFreq, kMod2RightFreq, kSizeLeft, kSizeRight});
}

// Index names the setting of the section and Source the parameter that supplies its value. With
// Index kLengthRight and Source kLengthLeft, the right length takes the left knob's value. Reading
// through Index instead would stop the right channel from following the left in mode 1.
void TChorusX::ApplyOwn(int32_t Index, int32_t Source) {
    const float v = GetParamFloat(Source);
    switch (Index) {
    case kTimeUnit:
        Chorus.SetTempoSync(GetParamInt(Source) == 1);
        break;
    case kLengthLeft:
        Chorus.SetLengthLeft(v);
        break;
    case kLengthRight:
        Chorus.SetLengthRight(v);
        break;
    case kFeedbackLeft:
        // The knob reaches 200 at its upper end, which Balance turns into a feedback of 1.
        Chorus.SetFeedbackLeft(Balance(v));
        break;
    case kFeedbackRight:
        Chorus.SetFeedbackRight(Balance(v));
        break;
    case kLeftToRight:
        Chorus.SetLeftToRight(Balance(v));
        break;
    case kRightToLeft:
        Chorus.SetRightToLeft(Balance(v));
        break;
    case kSizeLeft:
        Chorus.SetSizeLeft(v);
        break;
    case kSizeRight:
        Chorus.SetSizeRight(v);
        break;
    // The wave, amplitude and frequency blocks each run mod 1 left, mod 2 left, mod 1 right, mod 2
    // right, so the distance from a block's first entry is the LFO number: kMod1RightAmp -
    // kMod1LeftAmp is 2. Reordering one block alone would send its values to the wrong LFO. An
    // index outside the three blocks, such as kChannelMode, changes nothing here.
    default:
        if (Index >= kMod1LeftWave && Index <= kMod2RightWave) {
            Chorus.Lfo(Index - kMod1LeftWave).SetWaveform(GetParamInt(Source));
        } else if (Index >= kMod1LeftAmp && Index <= kMod2RightAmp) {
            Chorus.Lfo(Index - kMod1LeftAmp).SetAmplitude(Gain(v));
        } else if (Index >= kMod1LeftFreq && Index <= kMod2RightFreq) {
            Chorus.Lfo(Index - kMod1LeftFreq).SetFrequency(LfoFrequency(v));
        }
        break;
    }
}

} // namespace FXChorusX

// The unit stays on the heap after the return, and the caller gets its handle rather than the
// object.
TDSPPLuginX* const* CreateFXChorusX() {
    return (new FXChorusX::TChorusX())->GetPluginHandle();
}

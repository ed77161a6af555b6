/*
 * Keeps one table of the built-in effect units and answers every lookup from it. The table is
 * built on first use; a library higher up may append rows through AddEffectUnit, and EffectUnits
 * gives out the read-only view that both the lookup and the start-up step walk. The module name is
 * the table's key, while the module file name is what the factories are registered under.
 * Additions belong to start-up, before EffectUnitsStartup and before a caller keeps a reference to
 * a row, since growing the vector may move its rows and nothing here takes a lock.
 */
#include "effects/effect_family.h"

#include "effects/fx_5band_graphic_eq1/fx_5band_graphic_eq1.h"
#include "effects/fx_ampmod1/fx_ampmod1.h"
#include "effects/fx_butterworth_filter1/fx_butterworth_filter1.h"
#include "effects/fx_chlanger1/fx_chlanger1.h"
#include "effects/fx_chorus1/fx_chorus1.h"
#include "effects/fx_chorus3/fx_chorus3.h"
#include "effects/fx_delay1/fx_delay1.h"
#include "effects/fx_delay2/fx_delay2.h"
#include "effects/fx_delay4tap1/fx_delay4tap1.h"
#include "effects/fx_distortion1/fx_distortion1.h"
#include "effects/fx_distortion_filter_clip/fx_distortion_filter_clip.h"
#include "effects/fx_dly_pitch_scale11/fx_dly_pitch_scale11.h"
#include "effects/fx_echodelay1/fx_echodelay1.h"
#include "effects/fx_equalizer1/fx_equalizer1.h"
#include "effects/fx_fft16band_eq1/fx_fft16band_eq1.h"
#include "effects/fx_fft_filter1/fx_fft_filter1.h"
#include "effects/fx_flanger1/fx_flanger1.h"
#include "effects/fx_flanger2/fx_flanger2.h"
#include "effects/fx_multi_filter1/fx_multi_filter1.h"
#include "effects/fx_multi_shaper1/fx_multi_shaper1.h"
#include "effects/fx_multidelay1/fx_multidelay1.h"
#include "effects/fx_pan1/fx_pan1.h"
#include "effects/fx_reverb/fx_reverb.h"
#include "effects/fx_reverb2/fx_reverb2.h"
#include "effects/fx_reverb3/fx_reverb3.h"
#include "effects/fx_reverb4/fx_reverb4.h"
#include "effects/fx_rkfilter1/fx_rkfilter1.h"
#include "effects/fx_shift1/fx_shift1.h"
#include "effects/fx_stk_chorus/fx_stk_chorus.h"
#include "effects/fx_stk_nrev/fx_stk_nrev.h"
#include "effects/fx_stk_pitshift/fx_stk_pitshift.h"
#include "effects/fx_stk_prcrev/fx_stk_prcrev.h"
#include "effects/fx_surround1/fx_surround1.h"
#include "effects/fx_xsreverb1/fx_xsreverb1.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Holds the table as a local static, which is built when control first reaches it. Start-up code
// in another source file can therefore add or read rows without depending on the order in which
// globals are constructed, and the language builds it once even if several threads arrive
// together. The reference is mutable for AddEffectUnit's sake; other code gets the const view of
// EffectUnits.
std::vector<TEffectUnitInfo>& FamilyTable() {
    // Rows are filled by position in the field order of TEffectUnitInfo: the first row ends with
    // 28 parameters, an editor width of 510 and a height of 200. Module must stay unique, because
    // EffectUnit stops at the first match. Other columns may repeat: TSCReverb3 is the class name
    // of FXReverb3, FXReverb4 and FXButterworthFilter1. Ids may differ in case alone, as stKp of
    // FXSTKPRCRev and stKP of FXSTKPitShift do. A fifth character in an id would leave no room for
    // the terminator and fail to compile.
    static std::vector<TEffectUnitInfo> units{
        {"UNIT02.DLL", "FXReverb", "TSynthCardEffect", CreateFXReverb, "Reverb", "Reverb",
         "Reverberation by extracting different points from a single delay line", 1246, "rvTr", 28, 510, 200},
        {"UNIT03.DLL", "FXEchoDelay1", "TSynthCardEffect", CreateFXEchoDelay1, "EchoDelay", "EchoDelay",
         "Three delay lines where the output of each is fed into the others . Delay 2 and 3 is adjusted by "
         "scale 1 and 2 .",
         1269, "eCDl", 24, 467, 186},
        {"UNIT04.DLL", "FXMultiDelay1", "TSynthCardEffect", CreateFXMultiDelay1, "MultiDelay", "MultiDelay",
         "Four delay lines where the outputs of each can be routed into the others .", 1268, "MdlY", 65, 667,
         416},
        {"UNIT05.DLL", "FXMultiFilter1", "TSynthCardEffect", CreateFXMultiFilter1, "MultiFilter",
         "MultiFilter",
         "Different types of filters . The bandwidth and Q controls do not work for all filter types .", 1243,
         "MflT", 16, 467, 116},
        {"UNIT06.DLL", "FXMultiShaper1", "TSynthCardEffect", CreateFXMultiShaper1, "MultiShaper",
         "MultiShaper", "Different types of wave shaping ...", 1250, "MshP", 14, 467, 116},
        {"UNIT10.DLL", "FXDelay1", "TUniversalDelay", CreateFXDelay1, "UniversalDelay", "Universal Delay",
         "A filtered circular delay line", 1215, "DlY2", 20, 467, 140},
        {"UNIT11.DLL", "FXReverb2", "TSCReverb2", CreateFXReverb2, "Reverb2", "Reverb2",
         "A multi-tap filtered delay line that reverberates.", 1245, "rvb2", 26, 510, 200},
        {"UNIT12.DLL", "FXReverb3", "TSCReverb3", CreateFXReverb3, "XVerb", "XVerb",
         "A multi - tap filtered delay line that reverberates . ", 1244, "xvbr", 24, 510, 200},
        {"UNIT13.DLL", "FXReverb4", "TSCReverb3", CreateFXReverb4, "ModVerb", "ModVerb",
         "A multi - tap filtered delay line that reverberates . ", 1259, "MVBR", 32, 540, 294},
        {"UNIT14.DLL", "FXSurround1", "TSynthCardEffect", CreateFXSurround1, "Surround", "Surround",
         "Surround sound effect.", 1046, "sTkS", 16, 467, 116},
        {"UNIT15.DLL", "FXDelay2", "TSynthCardEffect", CreateFXDelay2, "Delay", "Delay",
         "Straightforward delay with adjustable wet/dry mix", 1238, "DlY1", 15, 467, 116},
        {"UNIT16.DLL", "FXDistortion1", "TSynthCardEffect", CreateFXDistortion1, "Distortion", "Distortion",
         "Creates Distortion by limiting the amplitude of the input to adjustable parameters", 1258, "Dsto",
         17, 467, 116},
        {"UNIT17.DLL", "FXFlanger1", "TSynthCardEffect", CreateFXFlanger1, "Flanger", "Flanger",
         "Flanger effect using a short delay line and modulating the position \"look-back\" in the delay "
         "line .",
         1241, "flnG", 19, 467, 116},
        {"UNIT18.DLL", "FXFlanger2", "TSynthCardEffect", CreateFXFlanger2, "Flanger2", "Flanger2",
         "Stereo Flanger with inversion, right channel shifting and regeneration.", 1242, "fln2", 23, 467,
         200},
        {"UNIT19.DLL", "FXChlanger1", "TSynthCardEffect", CreateFXChlanger1, "Flanger3", "Flanger3",
         "Flanger/Chorus effect. Use short delay length for flanger.", 1257, "ChlN", 19, 467, 116},
        {"UNIT20.DLL", "FXRKFilter1", "TSynthCardEffect", CreateFXRKFilter1, "AnalogFilter", "AnalogFilter",
         "Unstable Analog Filter for distortion. Best with synth bass.", 1046, "rkfl", 22, 577, 116},
        {"UNIT21.DLL", "FXEqualizer1", "TSynthCardEffect", CreateFXEqualizer1, "3BandEQ", "3BandEQ",
         "Equalize Low,Mid and High frequencies in a signal.", 1216, "Eqlz", 17, 467, 126},
        {"UNIT22.DLL", "FX5BandGraphicEQ1", "TSynthCardEffect", CreateFX5BandGraphicEQ1, "5BandEQ", "5BandEQ",
         "5 Band Graphic Equaliser", 1247, "5bEq", 17, 467, 116},
        {"UNIT23.DLL", "FXPan1", "TSynthCardEffect", CreateFXPan1, "PanMod", "PanMod",
         "Modulate the pan position of a stereo audio stream between left and right by an adjustable amount "
         "at an "
         "adjustable frequency.",
         1214, "pMOd", 14, 467, 116},
        {"UNIT24.DLL", "FXAmpMod1", "TSynthCardEffect", CreateFXAmpMod1, "AmpMod", "AmpMod",
         "Modulate Amplitude", 1213, "AmOd", 14, 467, 116},
        {"UNIT25.DLL", "FXDistortionFilterClip", "TSynthCardEffect", CreateFXDistortionFilterClip,
         "Distortion2", "Distortion2",
         "Creates Distortion by limiting the amplitude of the input to adjustable parameters , and filtering "
         "before and after . Cool combination is lowpass before , and bandpass after .",
         1251, "DsFL", 27, 467, 196},
        {"UNIT26.DLL", "FXButterworthFilter1", "TSCReverb3", CreateFXButterworthFilter1, "BWFilter",
         "BWFilter", "Butterworth filter with lowpass or highpass output and modulated cutoff level .", 1237,
         "BwfL", 17, 467, 116},
        {"UNIT27.DLL", "FXDelay4Tap1", "TSynthCardEffect", CreateFXDelay4Tap1, "4TapDelay", "4TapDelay",
         "Single delay line with four adjustable positions into the delay", 1239, "DlY4", 23, 467, 186},
        {"UNIT28.DLL", "FXFFT16BandEQ1", "TSynthCardEffect", CreateFXFFT16BandEQ1, "16BandEQ", "16BandEQ",
         "Equalizer with 16 adjustable frequency bands including optional individual band modulation .", 1267,
         "16Eq", 71, 726, 370},
        {"UNIT29.DLL", "FXFFTFilter1", "TUniversalFFT", CreateFXFFTFilter1, "Universal FFT V 1.01",
         "Universal FFT",
         "The input is transformed to the frequency domain and filtered according to mode, then "
         "re-synthesised "
         "and passed to the output.",
         1267, "FFTL", 31, 522, 229},
        {"UNIT30.DLL", "FXSTKPRCRev", "TSynthCardEffect", CreateFXSTKPRCRev, "PRCRev", "PRCRev",
         "The simple reverberator class of the Synthesis ToolKit (STK): two all-passes into two combs .",
         1330, "stKp", 12, 467, 116},
        {"UNIT31.DLL", "FXSTKNrev", "TSynthCardEffect", CreateFXSTKNrev, "NRev", "NRev",
         "CCRMA's NRev reverberator class . Derived from CLM NRev function .", 1212, "stKR", 12, 467, 116},
        {"UNIT32.DLL", "FXXSReverb1", "TSynthCardEffect", CreateFXXSReverb1, "XSReverb", "XSReverb",
         "Multi Size Utility Reverb with pre-filter", 1240, "xsRv", 21, 540, 116},
        {"UNIT33.DLL", "FXDlyPitchScale11", "TSynthCardEffect", CreateFXDlyPitchScale11, "PitchShift",
         "PitchShift", "Apply PitchShift to a signal . The shift uses the delay modulation method .", 1312,
         "pCHs", 15, 467, 116},
        {"UNIT34.DLL", "FXSTKPitShift", "TSynthCardEffect", CreateFXSTKPitShift, "PitchShift2", "PitchShift2",
         "Simple pitch shift unit", 1249, "stKP", 13, 467, 116},
        {"UNIT35.DLL", "FXChorus1", "TSynthCardEffect", CreateFXChorus1, "Chorus", "Chorus",
         "Chorus - Chorus FX ...", 1311, "CHrS", 28, 467, 200},
        {"UNIT36.DLL", "FXShift1", "TSynthCardEffect", CreateFXShift1, "Shift", "Shift",
         "Stereo shifter - delays either left channel or right channel slightly to create a \"phase shift\" "
         "in the signal . ",
         1046, "sHFt", 14, 467, 116},
        {"UNIT37.DLL", "FXSTKChorus", "TSynthCardEffect", CreateFXSTKChorus, "Chorus2", "Chorus2",
         "Simple chorus unit", 1248, "stKC", 13, 467, 116},
        {"UNIT38.DLL", "FXChorus3", "TSynthCardEffect", CreateFXChorus3, "Chorus3", "Chorus3",
         "A chorus with 3 modulated taps into the signal.", 1256, "Chr3", 19, 467, 116},
    };
    return units;
}

} // namespace

// A view of the live table, not a copy: rows added later show up through a reference obtained
// earlier.
const std::vector<TEffectUnitInfo>& EffectUnits() {
    return FamilyTable();
}

// Appends only when no row has Info's module, so a repeated start-up step leaves one row, and a
// second row for FXDelay2 would be dropped without an error. The id's characters are copied with
// the row, but the text fields are pointers, so their strings must outlive the table, as literals
// do.
void AddEffectUnit(const TEffectUnitInfo& Info) {
    std::vector<TEffectUnitInfo>& units = FamilyTable();
    // Wrapping one side in std::string compares the characters; two const char* compared directly
    // would compare addresses, and equal names stored in two places could pass as different.
    const auto same = [&Info](const TEffectUnitInfo& unit) {
        return std::string(unit.Module) == Info.Module;
    };
    if (std::none_of(units.begin(), units.end(), same)) {
        // May reallocate and move the rows, which leaves references from EffectUnit and iterators
        // over EffectUnits dangling, so a loop over the table must not add to it.
        units.push_back(Info);
    }
}

// Searches row by row for the exact, case-sensitive module name. "FXDelay2" returns the row of
// UNIT15.DLL; "fxdelay2" or the file name "UNIT15.DLL" matches nothing and throws. The result
// refers into the table, so a caller that needs it beyond a later AddEffectUnit should copy the
// row.
const TEffectUnitInfo& EffectUnit(const std::string& Module) {
    for (const TEffectUnitInfo& unit : EffectUnits()) {
        if (Module == unit.Module) {
            return unit;
        }
    }
    throw std::out_of_range("No effect unit module " + Module);
}

// Covers the rows present at the time of the call; a row added afterwards is not registered by
// this pass. Factories are handed over without being called, so this step creates no effect.
void EffectUnitsStartup() {
    for (const TEffectUnitInfo& unit : EffectUnits()) {
        // The key is the file name, not the module: the factory of FXReverb goes in under
        // UNIT02.DLL.
        RegisterEffectFactory(unit.ModuleFileName, unit.Factory);
    }
}

/*
 * Turns the index of an enumerated choice into its display name. Each table is a constant array in
 * which the position of a text is its index, and each public function passes its own table to the
 * shared Lookup, which does the range check. Two functions add a rule of their own: one replaces
 * an empty result with "None", the other accepts a single group. There is no changing state, so
 * calls need no order or lock.
 */
#include "plugin/enum_names.h"

#include <array>
#include <string_view>

namespace {

// N is deduced from the table, so the upper bound follows the table's size without a separate
// constant. The 64-bit index holds every int32_t and uint32_t value unchanged: a negative index
// stays negative and fails the first test, and a large unsigned one stays large and fails the
// second.
template <std::size_t N> std::string Lookup(const std::array<std::string_view, N>& names, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(N)) {
        return {};
    }
    // The view is copied into a string that the caller owns.
    return std::string(names[static_cast<std::size_t>(index)]);
}

// In this and the following tables, inserting or moving a text shifts the index of those after it.
// The array size is written by hand: too many texts fail to compile, while too few leave empty
// names at the end.
constexpr std::array<std::string_view, 2> kVelocityTargets{"To-Vel", "To-1"};

// "+Curve2" to "+Curve6" sit at the index equal to their number, 2 to 6, and "-Curve2" to
// "-Curve6" at their number plus five, 7 to 11.
constexpr std::array<std::string_view, 33> kCurves{
    "Linear",  "DB Log",  "+Curve2", "+Curve3",  "+Curve4", "+Curve5", "+Curve6", "-Curve2", "-Curve3",
    "-Curve4", "-Curve5", "-Curve6", "+CurveX",  "+Grad",   "-Grad",   "LoHi1",   "LoHi2",   "LoHi3",
    "HiLo1",   "HiLo2",   "HiLo3",   "LoHiFine", "3Phase1", "3Phase2", "3Phase3", "Ripple1", "Ripple2",
    "Ripple3", "Ripple4", "Ripple5", "Ripple6",  "-Ripple", "+Ripple"};

// The empty first text keeps the named types at 1 to 15. A caller sees the same "" for 0 as for an
// index outside the table.
constexpr std::array<std::string_view, 16> kDistortionTypes{
    "",      "OldValves", "TubeScream1", "SynthValve", "Grunge", "FbkValve", "TubeScream2", "FbkScream",
    "Bass1", "Rain",      "Bass2",       "Bass3",      "Rock",   "SynDist",  "SynDist2",    "SynDist3"};

constexpr std::array<std::string_view, 3> kDefaultModes{"None", "Default", "Linear"};

constexpr std::array<std::string_view, 7> kReverbSizes{"Big1",    "Big2",    "Medium1", "Medium2",
                                                       "Medium3", "Medium4", "Small"};

constexpr std::array<std::string_view, 11> kArpDirections{"Up",       "Down",     "UpDown",  "DownUp",
                                                          "UpDownUp", "DwnUpDwn", "UpDown+", "DownUp+",
                                                          "Up+Down+", "Down+Up+", "RND"};

// "None" is the last choice here, index 3, whereas in kDefaultModes it is index 0.
constexpr std::array<std::string_view, 4> kLevelOctaves{"Lvl", "Oct", "Lvl+Oct", "None"};

constexpr std::array<std::string_view, 7> kInterpolations{"Default", "Rough",  "Linear", "Point3",
                                                          "Point4",  "Point5", "Point6"};

constexpr std::array<std::string_view, 4> kFMAlgorithms{"O(M(M(M)))", "O(M(M+M))", "O(M+M+M)", "O(M+M(M))"};

// A name does not always identify its index: "PeakInv" stands at both 14 and 26. Index 29 is
// inside the table but has an empty name, which holds the place so that "Fuzz" stays at 30.
constexpr std::array<std::string_view, 35> kWaveShapes{
    "Shape Off", "Pulsewidth", "EdgeCrush", "Square",  "Square2", "Square3", "Square4", "Quantize", "Minimum",
    "Maximum",   "EdgeCrush2", "Random",    "Random2", "Random3", "PeakInv", "Sqrt1",   "Square5",  "Exp1",
    "Ln1",       "Ln2",        "Ln3",       "Ln4",     "Tan1",    "Cotan1",  "Power1",  "Sin1",     "PeakInv",
    "Exp2",      "Sqrt2",      "",          "Fuzz",    "Fuzz2",   "Fuzz3",   "Fuzz4",   "Fuzz5"};

// The valid indexes are 0 ("BW LP") to 50 ("LPLow4"); 51 already gives "".
constexpr std::array<std::string_view, 51> kFilterTypes{
    "BW LP",      "BW HP",    "BW LP2",    "BW HP2",   "BW BP2",    "BW BR2",   "12DB LP", "24DB LP",
    "24DB LP2",   "24DB LP3", "24DB HP",   "24DB BP",  "LP1",       "MINI LP",  "MINI HP", "MINI BP",
    "MINI NOTCH", "PEAKING",  "IIR NOTCH", "RES",      "XX LP",     "XX HP",    "XX BPFS", "XX BPFP",
    "XX NOTCH",   "XX APF",   "PEAK-EQ",   "LOWSHELF", "HIGHSHELF", "Bandpass", "Scream",  "4PoleEQ1",
    "4PoleEQ2",   "4PoleLP",  "Vocal1",    "Vocal2",   "RND1",      "RND2",     "Dummy",   "LP-Simple",
    "HP-Simple",  "DCBlock",  "Allpass",   "1/f",      "LPx8",      "LPx4",     "2PoleLP", "LPLow1",
    "LPLow2",     "LPLow3",   "LPLow4"};

// Seventeen rows of seven and one more text make 120, so the last name, "SinMulti2", has index
// 119.
constexpr std::array<std::string_view, 120> kWaveforms{
    "Saw",        "SoftSaw",    "XSaw",       "Triangle",   "Triangle2",  "Square",     "Sine",
    "Smooth",     "Glass",      "Glass2",     "Glass3",     "Glass4",     "SquareGls",  "Mixed",
    "Mixed2",     "X-Mix",      "SinExp",     "SinCos",     "SinCosTan",  "SinCosTan2", "SinCosSqrt",
    "CosExp",     "CosSqrtTan", "SqrtExp",    "SqrtTan",    "Exp",        "TanExp",     "CotanExp",
    "Noise",      "Gaussian",   "Cosine",     "PNoise1",    "SawSin",     "Impulse2",   "Impulse",
    "HalfSin",    "Sine2",      "1/2 Wave",   "Saw AA",     "Mix",        "Mix2",       "Mix3",
    "PNoise2",    "Noise4",     "Noise5",     "ParaSine",   "Sine3",      "Cosine2",    "X-Curve",
    "HarmSaw1",   "HarmSaw2",   "HarmSaw3",   "HarmSaw4",   "HarmTri1",   "HarmTri2",   "HarmTri3",
    "HarmTri4",   "HarmTri5",   "HarmTri6",   "Curved1",    "Curved2",    "Curved3",    "Curved4",
    "Curved5",    "GlisHarm",   "Bass1",      "Bass2",      "Bass3",      "Bass4",      "Bass5",
    "Bass6",      "Bass7",      "Bass8",      "SmoothSqr1", "SmoothSqr2", "SmoothSqr3", "SmoothSqr4",
    "SmoothSqr5", "SmoothSqr6", "SmoothSqr7", "SmoothSqr8", "SawOrgan1",  "SawOrgan2",  "SawOrgan3",
    "SawOrgan4",  "SmRND1",     "SmRND2",     "SmRND3",     "SmRND4",     "SmRND5",     "SmRND6",
    "SmRND7",     "SmRND8",     "DTuneSaw1",  "DTuneSaw2",  "DTuneSaw3",  "DTuneSaw4",  "DTuneSin1",
    "DTuneSin2",  "DTuneSin3",  "DTuneTri1",  "DTuneTri2",  "DTuneTri3",  "DTuneSqr1",  "DTuneSqr2",
    "DTuneSqr3",  "SinHrm+",    "TriHrm+",    "SqrHrm+",    "SawHrm+",    "SawMulti1",  "SawMulti2",
    "SawMulti3",  "SawMulti4",  "SawMulti5",  "SawMulti6",  "SawMulti7",  "SawMulti8",  "SinMulti1",
    "SinMulti2"};

} // namespace

std::string VelocityTargetName(int32_t Index) {
    return Lookup(kVelocityTargets, Index);
}
std::string CurveName(int32_t Index) {
    return Lookup(kCurves, Index);
}
std::string DistortionTypeName(int32_t Index) {
    return Lookup(kDistortionTypes, Index);
}
std::string DefaultModeName(int32_t Index) {
    return Lookup(kDefaultModes, Index);
}
std::string ReverbSizeName(int32_t Index) {
    return Lookup(kReverbSizes, Index);
}
std::string ArpDirectionName(int32_t Index) {
    return Lookup(kArpDirections, Index);
}
std::string LevelOctaveName(int32_t Index) {
    return Lookup(kLevelOctaves, Index);
}
std::string InterpolationName(int32_t Index) {
    return Lookup(kInterpolations, Index);
}
std::string FMAlgorithmName(int32_t Index) {
    // No text in this table is empty, so an empty result can only mean an index outside 0 to 3; -1
    // and 4 both give "None". An empty text added to the table would be shown as "None" too.
    const std::string name = Lookup(kFMAlgorithms, Index);
    return name.empty() ? "None" : name;
}
std::string WaveShapeName(int32_t Index) {
    return Lookup(kWaveShapes, Index);
}
std::string FilterTypeName(int32_t Index) {
    return Lookup(kFilterTypes, Index);
}
std::string SynthNameTable(uint32_t Group, uint32_t Index) {
    // The group is tested first, so for any group but 0 the index does not matter. Index is
    // unsigned and widens to 64 bits without turning negative: 4294967295 fails the upper bound.
    return Group == 0 ? Lookup(kWaveforms, Index) : std::string();
}

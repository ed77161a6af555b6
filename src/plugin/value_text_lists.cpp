/*
 * Finds the display text of a value in a table with one entry per display kind. An entry holds the
 * first named value, the names of the values that follow on from it, and what to show for values
 * outside them. ShortListText scans the table from the top, and the first entry of the wanted kind
 * decides. Its result tells only that the kind is in the table, not that the value has a name.
 */
#include "plugin/value_text_lists.h"

#include <string_view>
#include <vector>

namespace {

// What a value outside the names shows.
enum class Else { Unchanged, Empty, Text };

// The name at position i belongs to the value First + i, so the names must be in value order
// without gaps. The texts are views and must outlive the table, as string literals do. An entry
// that leaves out Other shows an empty text for values outside its names.
struct ShortList {
    int32_t Kind;
    int32_t First; // the value of the first name
    std::vector<std::string_view> Names;
    Else Other = Else::Empty;
    std::string_view OtherText = {};
};

// The table is built on the first call and kept from then on; the language has a static local
// initialised once even when threads call together. In kind 86 the value is the exponent of the
// power of two shown: 4 gives "16" and 11 gives "2048".
const std::vector<ShortList>& Lists() {
    static const std::vector<ShortList> lists{
        {11, 0, {"Off", "On"}, Else::Unchanged},
        {13, 0, {"LP", "HP"}, Else::Unchanged},
        {14, 0, {"VCF->LP/HP", "LP/HP->VCF"}, Else::Unchanged},
        {15,
         1,
         {"LPF", "HPF", "BPF Skirt Gain", "BPF Peak Gain", "Notch", "APF", "Peaking EQ", "Low Shelf",
          "High Shelf"},
         Else::Unchanged},
        {16, 0, {"ms", "Tick"}, Else::Unchanged},
        {17, 1, {"Off", "Wet", "Dry", "Both"}, Else::Unchanged},
        {18, 1, {"Manual", "Auto"}, Else::Unchanged},
        {22, 1, {"Lowpass", "Highpass", "Bandpass", "Notch"}, Else::Unchanged},
        {50, 0, {"Frq", "Pitch"}, Else::Text, "???"},
        {54, 0, {}, Else::Text, "Do Not Use"},
        {55, 0, {"Pre-Filter", "Post-Filter"}},
        {57, 1, {"LP", "HP", "BP", "BR"}, Else::Text, "RND"},
        {79, 0, {"Default", "Always", "Global", "Never"}},
        {80, 0, {"Abs", "F1", "F2"}},
        {81, 0, {"Mul", "Add", "Sub"}},
        {82, 0, {"Freq", "MIDIKey"}},
        {86, 4, {"16", "32", "64", "128", "256", "512", "1024", "2048"}},
        {87, 0, {"LP", "HP", "BP", "BR/Notch", "EQ"}},
        {89, 0, {"None", "Default"}},
        // Other values show as a factor (ParamValueToText).
        {100,
         0,
         {"Off", "x0.25", "x0.5", "x0.75", "x1.0", "x1.25", "x1.5", "x1.75", "x2.0"},
         Else::Unchanged},
        {101, 0, {"Normal", "Beat", "Max1", "Max2", "ToGlide", "Half", "HalfBeat", "HalfMax1", "HalfMax2"}},
        {102, 0, {"Normal", "Legacy", "Alt1", "Alt2"}},
        {103, 0, {"---", "Ctrl", "RPN", "NRPN", "Param"}},
        {104,
         0,
         {"Default", "Up", "UpDown", "DownUp", "UpDownUp", "DownUpDown", "UpUpDown", "DownDownUp",
          "UpUpDownDown", "DownDownUpUp"}},
        {105, 0, {"Loose", "Strict", "Legacy"}},
        {106, 0, {"All", "Note", "Mod", "Bend", "Bend+Note", "Mod+Note", "Bend+Mod"}},
        {107, 0, {"Default", "Instr1", "Instr2", "Perc", "FX"}},
        {111, 0, {"None", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}},
        // From 26 on the value shows as a number (ParamValueToText).
        {112,
         0,
         {"Off",    "Inf",     "Inf.Atk", "Inf.Hold", "Inf.Decay", "1.Atk",  "1.Hold",  "1.Decay", "2.Atk",
          "2.Hold", "2.Decay", "3.Atk",   "3.Hold",   "3.Decay",   "4.Atk",  "4.Hold",  "4.Decay", "8.Atk",
          "8.Hold", "8.Decay", "16.Atk",  "16.Hold",  "16.Decay",  "32.Atk", "32.Hold", "32.Decay"},
         Else::Unchanged},
        {113, 0, {"Default", "M1", "M2", "M3"}},
        {114, 0, {"Default", "M1", "M2", "M3"}},
        {115, 0, {"1", "2", "3", "4"}},
        {116,
         0,
         {"Ms", "Tick", "Tick.2", "Tick.3", "Tick.4", "Tick.5", "Tick.6", "Tick.7", "Tick.8", "Tick.16",
          "Tick.32", "Tick.64", "Tick.128", "Tick.256", "Tick.512", "Tick.1024", "Tick.2048", "Tick.4096"}},
        {117, 0, {"Off", "On", "Legacy", "NoGtOut", "NoGtLcy"}},
        {118,
         0,
         {"Default", "RstPlay", "RstRls", "RstOffs", "RstNone", "Off/1Sh", "MarpX", "MarpAny", "Any",
          "Rls2"}},
        {119, 0, {"Off", "On"}},
        {120, 0, {"Off", "On", "NoGtOut"}},
        {121, 0, {"Off", "(B/2)", "(B/2)4", "(B/2)2+4", "(B/2)3+4", "(B/2)(Q4)", "Quarter"}},
        {123, 0, {"Off", "2Amp", "MOpt1", "2Amp2x"}},
        {124, 0, {"None", "Alt 2", "Alt 3", "Alt 4", "Alt 5", "Alt 6", "Alt 7", "Alt 8"}},
        {125,
         0,
         {"None", "TransX", "ContX", "PTrans", "PCont", "Trans", "Cont", "PTransX", "PContX", "TransXY",
          "ContXY", "PTransXY", "PContXY", "TransXYZ", "ContXYZ", "PTransXYZ", "PContXYZ"}},
    };
    return lists;
}

} // namespace

bool ShortListText(int32_t Kind, int32_t R, std::string& Text) {
    for (const ShortList& list : Lists()) {
        if (list.Kind != Kind) {
            continue;
        }
        // The subtraction is done in 64 bits, since the lowest int32_t less a First of 1 would
        // overflow 32 bits. In kind 15, where First is 1, value 3 gives index 2, "BPF Skirt Gain",
        // and value 0 gives -1, which has no name.
        const int64_t index = int64_t{R} - list.First;
        // The size is cast to a signed type so that a negative index is not compared as a huge
        // unsigned number.
        if (index >= 0 && index < static_cast<int64_t>(list.Names.size())) {
            Text = list.Names[static_cast<std::size_t>(index)];
        } else if (list.Other == Else::Empty) {
            Text.clear();
        } else if (list.Other == Else::Text) {
            Text = list.OtherText;
        }
        // Else::Unchanged arrives here without a write: kind 11 with value 2 leaves the caller's
        // text in place and still answers true. A caller can therefore put its own fallback in
        // Text beforehand.
        return true;
    }
    // Text is untouched for a kind that is not in the table.
    return false;
}

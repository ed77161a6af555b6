/*
 * Turns a parameter's plain value into short display text, chosen by a numeric kind.
 * ParamValueToText asks NumberText, then CurvedText, then EnumerationText; each returns an empty
 * optional for a kind it does not handle, and the first text given wins. What all three decline
 * goes to ShortListText, which works on the caller's string directly. Declining is thus the way to
 * pass a value on, as NumberText does for the low values of kinds 100 and 112.
 */
#include "plugin/param_value_text.h"

#include "base/music_names.h"
#include "base/string_helpers.h"
#include "dsp/numeric_helpers.h"
#include "platform/rounding.h"
#include "plugin/enum_names.h"
#include "plugin/fixed_text.h"
#include "plugin/value_text_lists.h"

#include <cmath>
#include <optional>

namespace {

constexpr std::size_t kTextMax = 20;

std::string F2(double value) {
    return FixedText(value, 2);
}
std::string F3(double value) {
    return FixedText(value, 3);
}
// Rounds to three decimals before trimming, so anything finer than a thousandth is lost.
std::string T(double value) {
    return TrimFloatZeros(F3(value));
}
std::string Str(int64_t value) {
    return std::to_string(value);
}

// The position of the value in its range, 0 for an empty range.
double Fraction(double value, double lo, double hi) {
    // Not clamped: a value outside the range gives a result below 0 or above 1, and the
    // percentages built on it follow.
    return hi == lo ? 0.0 : (value - lo) / (hi - lo);
}

// The text of the kinds that shape the value's position in the range by a curve.
std::optional<std::string> CurvedText(int32_t kind, double value, double lo, double hi) {
    if (kind >= 90 && kind <= 95) {
        const double t = Fraction(value, lo, hi);
        // The kinds run in two triples: 90 and 93 give power 2, 91 and 94 power 3, 92 and 95 power
        // 4.
        const double power = (kind - 90) % 3 + 2;
        // Up to 92 the curve starts flat, above that it ends flat: in a range of 0 to 100 the
        // value 50 becomes 25 for kind 90 and 75 for kind 93. The upper bound matters for kind 94,
        // whose odd power would pass 1 for a value above hi.
        const double u = kind <= 92 ? std::pow(t, power) : std::min(1.0 - std::pow(1.0 - t, power), 1.0);
        return T(lo + (hi - lo) * u);
    }
    if (kind >= 96 && kind <= 99) {
        const double h = (hi - lo) / 2;
        // Distance from the middle of the range, -1 at lo and 1 at hi. An empty range counts as
        // the middle, which avoids a division by zero.
        const double b = h == 0 ? 0.0 : (value - lo - h) / h;
        const double s = SignOf(b);
        const double a = std::abs(b);
        // Shapes the distance only and leaves the side to s, because a square loses the sign. With
        // 0 to 100 and the value 25, b is -0.5, kind 96 gives 0.25 and the result is 50 - 12.5 =
        // 37.5.
        const double shaped = kind == 96   ? b * b
                              : kind == 97 ? a * a * a
                              : kind == 98 ? 1 - (1 - a) * (1 - a)
                                           : 1 - (1 - a) * (1 - a) * (1 - a);
        return T(lo + h + h * s * shaped);
    }
    return std::nullopt;
}

// The text of the kinds that name choices from the enumeration tables and the music names.
std::optional<std::string> EnumerationText(int32_t kind, int32_t r) {
    switch (kind) {
    case 12:
        return SynthNameTable(0, static_cast<uint32_t>(r));
    case 38:
        return WaveShapeName(r);
    case 39:
        return FilterTypeName(r);
    case 51:
        return InterpolationName(r);
    case 52:
        return FMAlgorithmName(r);
    case 62:
        return ArpDirectionName(r);
    case 64:
        return LevelOctaveName(r);
    case 65:
        return ReverbSizeName(r);
    case 66:
        return DefaultModeName(r);
    case 67:
        return DistortionTypeName(r);
    case 73:
        return CurveName(r);
    case 74:
        return VelocityTargetName(r);
    case 44:
        return KeySignatureName(r);
    case 77:
        return ArpeggioName(r);
    case 76:
        return r >= 0 && static_cast<std::size_t>(r) < XChordTable.size()
                   ? XChordTable[static_cast<std::size_t>(r)].Name
                   : std::string();
    case 78:
        return r < -7 ? std::string("Default") : KeySignatureName(r);
    default:
        return std::nullopt;
    }
}

// The text of the kinds that show the value as a number, with or without a unit.
std::optional<std::string> NumberText(int32_t kind, double v, double lo, double hi) {
    const int32_t r = RoundToInt(v);
    switch (kind) {
    case 5:
        return r == 1 ? "Yes" : "No";
    case 8:
        return v - std::trunc(v) < 0.01 ? Str(r) : FormatTrimmed(v);
    case 10:
    case 26:
    case 29:
    case 40:
        return Str(r);
    case 19:
        return "-" + Str(r) + "/16";
    case 20:
        return Str(r) + "/16";
    case 21:
        return F2(v / 10) + " ms";
    case 23:
        return v == 0 ? "Inertia Off" : F2(v);
    case 24:
        return Str(r) + " semiTones";
    case 25:
        return FormatTrimmed(v);
    case 27:
        return F2(Fraction(v, lo, hi) * 200) + "%";
    case 28:
        // Note number to frequency: v = 69 gives 6.875 * 2^6 = 440 Hz.
        return F2(6.875 * std::pow(2.0, (v + 3) / 12)) + " Hz";
    case 30:
        return F2(v / 127 * 2 - 1) + (v > 64 ? " R" : " L");
    case 31:
        return F2(v / 32767 * 2 - 1) + (v > 16383 ? " R" : " L");
    case 32:
        return F2(v * 100 / 64) + "%";
    case 34:
        return F2(Fraction(v, lo, hi) * 100) + "%";
    case 37:
        return F2(v);
    case 45:
        return F2(v) + " Hz";
    case 46:
        return F2(v * 0.01);
    case 48:
        return F2(v / 1000) + " Hz";
    case 49:
        return F2(v / 1000) + " khz";
    case 53:
        return F2(SignOf(v) * std::abs(v) * 100 / hi) + "%";
    case 56:
        return F2(std::nearbyint(std::pow(2.0, v)));
    case 59:
        return F3(Fraction(v, lo, hi));
    case 60:
        return F3(Fraction(v, lo, hi) * 2 - 1);
    case 61:
        return F3(Fraction(v, lo, hi) * 2);
    case 63:
        return r == -64 ? "Off" : r == 64 ? "Tie" : Str(r);
    case 72: {
        const double seconds = TimecentsToSeconds(static_cast<float>(v));
        return FixedText(seconds, seconds < 9.99 ? 3 : 1);
    }
    case 75:
        return F3(ParamToGain(v * 0.001));
    case 83:
        return F3(v * 0.001);
    case 88:
        return F3(v * 0.1);
    case 100:
        if (r >= 0 && r <= 8) {
            return std::nullopt; // named in the short lists
        }
        // Spreads 9 to 999 over 0 to 2: 504 gives 495 / 990 * 2 = 1.
        return r == 1000 ? std::string("Tie") : T((r - 9) / 990.0 * 2);
    case 109:
        return r == -1 ? "Off" : Str(r);
    case 110:
        return r == -100 ? "Off" : r == 99 ? "Over" : r == 100 ? "Tie" : Str(r);
    case 112:
        if (r >= 26) {
            return Str(int64_t{r} - 26);
        }
        return std::nullopt;
    case 122: {
        const double x = v * 0.001;
        // Squares the size but keeps the sign: v = -500 gives x = -0.5 and the text of -0.25.
        return F3(x < 0 ? -x * x : x * x);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void ParamValueToText(int32_t Kind, std::string& Text, double Value, double Min, double Max) {
    const int32_t r = RoundToInt(Value);
    std::optional<std::string> text = NumberText(Kind, Value, Min, Max);
    if (!text) {
        text = CurvedText(Kind, Value, Min, Max);
    }
    if (!text) {
        text = EnumerationText(Kind, r);
    }
    if (text) {
        Text = std::move(*text);
    } else {
        ShortListText(Kind, r, Text);
    }
    // The cut counts bytes and also applies to a text of the caller's that nothing replaced.
    if (Text.size() > kTextMax) {
        Text.resize(kTextMax);
    }
}

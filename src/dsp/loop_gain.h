#pragma once

#include <array>
#include <cstddef>

// The gain round a feedback network of up to three lines, taken at its worst over every length
// of the lines: the spectral radius of the matrix of the magnitudes of the gains from each line's
// output back into each line (row: the line written, column: the line read). Under 1 the
// network's content dies away once its input stops, whatever the lines' lengths; at 1 it may hold;
// above 1 some lengths and frequencies make it grow without end.
using TLoopGains = std::array<std::array<double, 3>, 3>;
double LoopGain(const TLoopGains& Gains);

// The factor that brings a network of these gains to a loop gain of at most 1: 1 when it is
// there already, else 1 / its loop gain. Multiplying every feedback of the network by it keeps
// their proportions.
double LoopScale(const TLoopGains& Gains);

// LoopScale of two lines, each with its own feedback, that also take IntoLeft and IntoRight of
// the other line's output.
double StereoLoopScale(double FeedbackLeft, double FeedbackRight, double IntoLeft, double IntoRight);

// LoopGain of a network of four lines: the spectral radius of the magnitudes' matrix, found
// from above to within rounding, also where it is a repeated eigenvalue.
template <std::size_t N> using TNetworkGains = std::array<std::array<double, N>, N>;
double NetworkLoopGain4(const TNetworkGains<4>& Gains);

// The factor that brings a loop whose gain, with the largest gains of its filters, is Gain to
// unity or below; Unfiltered is its gain with each filter taken at a gain of 1. A loop not above
// unity is left as it was set (1). Else the loop is held at U + (1 - U) / Gain, U the feedbacks'
// own gain (at most 1): at 1 where the filters just lift it past unity, and near what the
// feedbacks alone give where a sharp resonance lifts it far. Feedbacks that hold what the loop
// has (at unity, or scaled to it) still hold it; feedbacks below unity let it die away, and a
// resonance, which rings on for long by itself, rings on the longer the nearer they are to 1.
double HeldLoopScale(double Gain, double Unfiltered);

// The factor each of four lines' feedback is multiplied by. Lines that reach one another through
// Unfiltered's gains, each feeding the other directly or through further lines, form one loop,
// held at HeldLoopScale of that loop's own gains: Filtered's, where each line's filter counts at
// its largest gain, over Unfiltered's. A line that only takes another loop's output takes it as
// input, and that loop's filters do not hold it back.
std::array<double, 4> HeldLoopScales(const TNetworkGains<4>& Filtered, const TNetworkGains<4>& Unfiltered);

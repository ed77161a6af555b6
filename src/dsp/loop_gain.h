#pragma once

#include <array>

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

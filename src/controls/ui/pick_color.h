#pragma once

#include <string>

#include "controls/colors.h"

// Runs the colour dialog preset to start; the chosen colour, or start when the user cancels.
// The title is not shown.
TColor PickColor(const std::string& title, TColor start);

#pragma once

#include <cstdint>

class TSPThemeGUIControl;

// The control kinds of plug-in parameters: which themed control a parameter gets on its panel.
//   1 knob, 4 vertical slider, 7 horizontal slider (faders);
//   13 vertical meter, 16 horizontal meter, 19 LED (meters);
//   22 switch, 24 switch field, 26 switch field with a choice menu (switches, increment 1);
//   23 value field, 25 value field with a choice menu, 27 value field with a choice list window.
// Any other kind has no control: the answer is none and nothing is made.
TSPThemeGUIControl* CreateControlOfKind(std::int32_t Kind, TSPThemeGUIControl* Panel);

// A parameter's style bits on its control: 4 puts the caption right (HAlign 2), 2 left (0, winning
// over 4), 0x20 centres it vertically (VAlign 1), 0x80 hides the value text.
void ApplyStyleBits(TSPThemeGUIControl& Control, std::int32_t StyleBits);

#pragma once

class TThemeBuilder;

// Builds the five built-in themes into gSPThemes: "Legacy Plovera Theme", "Gray Plovera Theme",
// "Gray Plovera Theme 2", "Teal Plovera Theme" and "Blue Plovera Theme", each with 9 surfaces,
// 6 value fields, 3 buttons and the standard entries. Once per process: nothing while
// gDefaultThemesBuilt is set.
void BuildDefaultThemes();

// The knobs, sliders, switches, labels, LEDs and meters that every built-in theme shares.
void AddStandardEntries(TThemeBuilder& Builder);

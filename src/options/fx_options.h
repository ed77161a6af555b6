#pragma once

#include <string>

// The Effects menu's settings in the global settings ini, and the folder where the effect loader
// remembers each effect's last program number and preset.
inline constexpr char kFXOptionsSection[] = "SonwikOptionsFXOPTIONS";
// Remember the program number when an effect is applied (default true).
inline constexpr char kRememberFXProgramKey[] = "REMEMBERFXPROGRAM";
// Remember the preset when an effect is applied (default true).
inline constexpr char kRememberFXPresetKey[] = "REMEMBERFXPRESET";
// The module file name of the last effect loaded.
inline constexpr char kPrevEffectKey[] = "PREVEFFECT";

bool RememberFXProgram();
bool RememberFXPreset();

// "<presets folder>/SonwickFX/": idx.ini (section "files", the program number per module title)
// and one "<module title>.fxp" program file per effect.
std::string RememberedFXFolder();
std::string RememberedFXProgramsFile();

// Removes idx.ini and the program files of the remembered-effects folder; anything else there
// stays. A file that cannot be removed is told and the answer is false; a missing folder holds
// nothing to remove.
bool ClearSavedFXPresets();

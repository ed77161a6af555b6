/*
 * Holds the fixed table of built-in effects and searches it in both directions, from effect name
 * to module file name and from module file name to row. Both searches walk the table from the top
 * and stop at the first match. The table is constant and lives as long as the program, so a
 * returned row pointer stays valid and must not be freed.
 */
#include "plugin/effect_modules.h"

#include <strings.h>

// A row beyond kEffectModuleCount does not compile, but a missing one leaves a row of null
// pointers that the searches below would then compare. Change the count together with the rows.
const TEffectModule kEffectModules[kEffectModuleCount] = {
    {"Zaviruduz AR", "UNIT01.DLL"},  {"Reverb", "UNIT02.DLL"},
    {"EchoDelay", "UNIT03.DLL"},     {"MultiDelay", "UNIT04.DLL"},
    {"MultiFilter", "UNIT05.DLL"},   {"MultiShaper", "UNIT06.DLL"},
    {"ReverbX", "UNIT07.DLL"},       {"ChorusX", "UNIT08.DLL"},
    {"PhaserX", "UNIT09.DLL"},       {"Universal Delay", "UNIT10.DLL"},
    {"Reverb2", "UNIT11.DLL"},       {"XVerb", "UNIT12.DLL"},
    {"ModVerb", "UNIT13.DLL"},       {"Surround", "UNIT14.DLL"},
    {"Delay", "UNIT15.DLL"},         {"Distortion", "UNIT16.DLL"},
    {"Flanger", "UNIT17.DLL"},       {"Flanger2", "UNIT18.DLL"},
    {"Flanger3", "UNIT19.DLL"},      {"AnalogFilter", "UNIT20.DLL"},
    {"3BandEQ", "UNIT21.DLL"},       {"5BandEQ", "UNIT22.DLL"},
    {"PanMod", "UNIT23.DLL"},        {"AmpMod", "UNIT24.DLL"},
    {"Distortion2", "UNIT25.DLL"},   {"BWFilter", "UNIT26.DLL"},
    {"4TapDelay", "UNIT27.DLL"},     {"16BandEQ", "UNIT28.DLL"},
    {"Universal FFT", "UNIT29.DLL"}, {"PRCRev", "UNIT30.DLL"},
    {"NRev", "UNIT31.DLL"},          {"XSReverb", "UNIT32.DLL"},
    {"PitchShift", "UNIT33.DLL"},    {"PitchShift2", "UNIT34.DLL"},
    {"Chorus", "UNIT35.DLL"},        {"Shift", "UNIT36.DLL"},
    {"Chorus2", "UNIT37.DLL"},       {"Chorus3", "UNIT38.DLL"},
};

std::string CardModuleFileName(const std::string& EffectName) {
    for (const TEffectModule& module : kEffectModules) {
        if (EffectName == module.EffectName) {
            return module.ModuleFileName;
        }
    }
    return "";
}

const TEffectModule* FindEffectModule(const std::string& ModuleFileName) {
    const std::size_t slash = ModuleFileName.find_last_of("/\\");
    // "fx/unit02.dll" is cut to "unit02.dll" and matches the Reverb row. A name that ends in a
    // slash leaves an empty text, which matches no row.
    const std::string file = slash == std::string::npos ? ModuleFileName : ModuleFileName.substr(slash + 1);
    for (const TEffectModule& module : kEffectModules) {
        if (strcasecmp(file.c_str(), module.ModuleFileName) == 0) {
            return &module;
        }
    }
    return nullptr;
}

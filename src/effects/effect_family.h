#pragma once

#include "plugin/effect_factories.h"

#include <cstdint>
#include <string>
#include <vector>

// One built-in effect unit as the family table lists it: the name the effect loader knows it by,
// its module and class, its factory and the identity its constructor takes.
struct TEffectUnitInfo {
    const char* ModuleFileName; // what the effect loader is asked for
    const char* Module;
    const char* ClassName;
    TEffectFactory Factory;
    const char* Name;
    const char* DisplayName;
    const char* Description;
    int32_t HelpContext;
    char Id[5]; // four characters, compared case-sensitively
    int32_t Params;
    int32_t EditorWidth;
    int32_t EditorHeight;
};

// The family table: the one registry of the units.
const std::vector<TEffectUnitInfo>& EffectUnits();
// Adds the row of a unit that a library above this one holds (the multi-effect); a module already
// in the table keeps its row. Called by that library's start-up step, before the effect loader
// is used.
void AddEffectUnit(const TEffectUnitInfo& Info);
// The row of a module ("FXDelay2"); throws std::out_of_range for a module without one.
const TEffectUnitInfo& EffectUnit(const std::string& Module);

// Start-up step: registers every unit's factory under its module file name with the effect
// loader's factories.
void EffectUnitsStartup();

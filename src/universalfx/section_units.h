#pragma once

#include "effects/effect_family.h"

#include <string>
#include <vector>

// The family rows of the units that wrap one section of the multi-effect: the same identities as
// the other built-in units, kept here because their sections lie above the units' library.
const std::vector<TEffectUnitInfo>& SectionUnits();
// The row of a module ("FXReverbX"); throws std::out_of_range for a module without one.
const TEffectUnitInfo& SectionUnit(const std::string& Module);

// Start-up step: adds their rows to the family table and registers their factories with the
// effect loader's.
void SectionUnitsStartup();

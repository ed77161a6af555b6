/*
 * Keeps one static table of three effect units and serves it three ways: whole, by module name
 * through a linear search, and as the source of the start-up registration. A row added to the
 * table is therefore listed, found and registered with no other change here.
 */
#include "universalfx/section_units.h"

#include "universalfx/fx_chorusx/fx_chorusx.h"
#include "universalfx/fx_phaserx/fx_phaserx.h"
#include "universalfx/fx_reverbx/fx_reverbx.h"

#include <stdexcept>

const std::vector<TEffectUnitInfo>& SectionUnits() {
    // Built on the first call and kept until the program ends, so the references handed out by
    // SectionUnit stay valid.
    static const std::vector<TEffectUnitInfo> units{
        {"UNIT07.DLL", "FXReverbX", "TReverbX", CreateFXReverbX, "ReverbX", "ReverbX", "Reverb effect", 4121,
         "RvBX", 35, 772, 188},
        {"UNIT08.DLL", "FXChorusX", "TChorusX", CreateFXChorusX, "ChorusX", "ChorusX", "Chorus effect", 4122,
         "CrSX", 39, 772, 188},
        {"UNIT09.DLL", "FXPhaserX", "TPhaserX", CreateFXPhaserX, "PhaserX", "PhaserX", "Phaser effect", 4123,
         "PhrX", 35, 772, 188},
    };
    return units;
}

const TEffectUnitInfo& SectionUnit(const std::string& Module) {
    for (const TEffectUnitInfo& unit : SectionUnits()) {
        if (Module == unit.Module) {
            return unit;
        }
    }
    throw std::out_of_range("No section unit module " + Module);
}

void SectionUnitsStartup() {
    for (const TEffectUnitInfo& unit : SectionUnits()) {
        AddEffectUnit(unit);
        RegisterEffectFactory(unit.ModuleFileName, unit.Factory);
    }
}

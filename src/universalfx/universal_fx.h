#pragma once

#include "universalfx/synth_card_base.h"

#include <cstdint>

struct TEffectUnitInfo;

// The built-in effect "Zaviruduz AR": the multi-effect engine as an effect unit. It fills the
// engine's parameter map (engine parameter n at plug-in parameter n + 10), feeds the engine one
// block per call and keeps the tuner's note and shape in the unit's state ("GFXi").
class TUniversalFX : public TSynthCardSynthBase {
public:
    // The unit's row of the effect family.
    static const TEffectUnitInfo& Info();

    TUniversalFX();

    void CreateSPGUIExtras() override;
    // The engine's controls, then the twenty global ones on the unit's panel.
    void InitParameters() override;
    void InitPlugin() override;
    bool CollectInputs() override;
    bool ProcessReplacing() override { return ProcessTimed(); }
    void ProcessSamples() override;
    // After the base chunk and the sub-presets, unless only the current program is written: the
    // tag "GFXi", version 1, the tuner's note and shape (14 bytes, little-endian).
    int32_t WriteChunk(TStream& Stream, bool ProgramOnly) override;
    // A chunk that ends before a tag, or holds another one, has no extension; a record cut short
    // is damage, told once and read as nothing (0), the unit unchanged. The note is held to
    // 0..127, the shape to 0..3.
    int32_t ReadChunk(TStream& Stream, int32_t Size, bool ProgramOnly) override;

protected:
    // Throws EReadError when the chunk of Size bytes ends in a cut state record.
    void CheckStateRecord(TStream& Stream, int32_t Size);
    // Programs stored before version 12 lack the distortion's volume tracking: both take their
    // defaults.
    void ProgramLoaded(int32_t Index, int32_t Version) override;
};

// The unit's factory, as the effect loader calls it.
TDSPPLuginX* const* CreateUniversalFX1();

// Start-up step: the unit joins the effect family and the effect loader's factories.
void UniversalFxStartup();

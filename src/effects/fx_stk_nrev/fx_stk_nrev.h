#pragma once

#include "effects/stk/stk_reverbs.h"
#include "effects/stk/stk_unit.h"

namespace FXSTKNrev {

// "NRev": an NRev reverberator per channel. A new reverberation time rebuilds both, which
// restarts the tail.
class TSynthCardEffect : public TStkReverbUnit<TDSPSTK_NRev, TSynthcardFX> {
public:
    TSynthCardEffect();

protected:
    std::span<const TUnitParam> UnitParams() const override;
};

} // namespace FXSTKNrev

TDSPPLuginX* const* CreateFXSTKNrev();

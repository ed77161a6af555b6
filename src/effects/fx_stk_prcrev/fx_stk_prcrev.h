#pragma once

#include "effects/stk/stk_reverbs.h"
#include "effects/stk/stk_unit.h"
#include "effects/synthcard_reverb.h"

namespace FXSTKPRCRev {

// "PRCRev": a PRCRev reverberator per channel. A new reverberation time rebuilds both, which
// restarts the tail.
class TSynthCardEffect : public TStkReverbUnit<TDSPSTK_PRCRev, TSynthcardReverb> {
public:
    TSynthCardEffect();

protected:
    std::span<const TUnitParam> UnitParams() const override;
};

} // namespace FXSTKPRCRev

TDSPPLuginX* const* CreateFXSTKPRCRev();

#pragma once

#include "effects/swept_tap_reverb.h"

namespace FXReverb3 {

// "XVerb": a line per channel read at four taps, a swept resonant biquad in its loop.
class TSCReverb3 : public TSweptTapReverb {
public:
    enum : int32_t { kPos1 = kQ + 1, kModAmount = kPos1 + 4, kModSpeed, kParamCount };
    enum : int32_t { kFilterPanel = kSecondPanel };

    TSCReverb3();

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return LineAndFilterPanels("XVerb"); }
};

} // namespace FXReverb3

TDSPPLuginX* const* CreateFXReverb3();

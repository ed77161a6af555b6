#pragma once

#include "effects/unit_params.h"

#include <cstdint>

// One of a unit's own editor panels: its caption, the panel it lies in (an index of the plug-in's
// Panels: 0 the body, kUnitPanel on the unit's own) and its place and size there.
struct TUnitPanel {
    const char* Caption;
    int32_t Parent;
    int32_t Left;
    int32_t Top;
    int32_t Width;
    int32_t Height;
};

// The panel of a unit's LFO or feedback-filter controls, inside the unit panel at its right:
// 276 x 76 at left 186, Top below the unit panel's top.
constexpr TUnitPanel SidePanel(const char* Caption, int32_t Top) {
    return {Caption, kUnitPanel, 186, Top, 276, 76};
}

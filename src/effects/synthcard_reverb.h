#pragma once

#include "effects/synthcard_delay.h"

#include <vector>

// The base of the reverbs: a delay unit that stops processing after a shorter idle time (its
// lines go with it, as vectors do).
class TSynthcardReverb : public TSynthCardDelay {
public:
    TSynthcardReverb();

protected:
    // The editor of Reverb, Reverb2 and XVerb: the unit panel 160 high and, inside it at its
    // right, the loop filter's panel.
    std::vector<TUnitPanel> LineAndFilterPanels(const char* Caption) const;
};

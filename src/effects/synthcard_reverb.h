#pragma once

#include "effects/synthcard_delay.h"

// The base of the reverbs: a delay unit that stops processing after a shorter idle time (its
// lines go with it, as vectors do).
class TSynthcardReverb : public TSynthCardDelay {
public:
    TSynthcardReverb();
};

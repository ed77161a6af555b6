/*
 * Builds four low-passes on three existing filter classes, storing their cutoff mapping once at
 * construction; the processing is inherited.
 */
#pragma once

#include "dsp/filters/butterworth_filters.h"
#include "dsp/filters/rbj_filters.h"
#include "dsp/filters/tb303_filter.h"

// Fixed low-passes: each only scales and offsets the cutoff of its parent.
class TLowLP1 : public TButterworthFilterLP {
public:
    // The offset stays as the parent sets it, unlike in the three classes below.
    TLowLP1() { FreqScale = 0.0625; }
};

class TLowLP2 : public TRBJFilterLP {
public:
    TLowLP2() {
        FreqScale = 0.0625;
        FreqOffset = 340.0;
    }
};

class TLowLP3 : public T303Filter {
public:
    TLowLP3() {
        FreqScale = 0.14285714;
        FreqOffset = 900.0;
    }
};

class TLowLP4 : public TButterworthFilterLP {
public:
    TLowLP4() {
        FreqScale = 0.03125;
        FreqOffset = 300.0;
    }
};

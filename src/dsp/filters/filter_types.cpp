/*
 * Turns a type number into a newly built filter. The number indexes a constant table of function
 * pointers, and each entry is an instance of one template that constructs a class and returns it
 * as the common base, so the class a caller gets depends on the number alone.
 */
#include "dsp/filters/filter_types.h"

#include "dsp/filters/biquad_filters.h"
#include "dsp/filters/butterworth_filters.h"
#include "dsp/filters/c_filters.h"
#include "dsp/filters/low_lp_filters.h"
#include "dsp/filters/moog_filter.h"
#include "dsp/filters/one_pole_filter.h"
#include "dsp/filters/pink_noise_filter.h"
#include "dsp/filters/pole_filters.h"
#include "dsp/filters/rbj_filters.h"
#include "dsp/filters/resonant_24db_filters.h"
#include "dsp/filters/resonant_filters.h"
#include "dsp/filters/simple_filters.h"
#include "dsp/filters/state_variable_filters.h"
#include "dsp/filters/tb303_filter.h"

#include <array>

namespace {

using TFilterFactory = std::unique_ptr<TDSPCustomFilter> (*)();

// All instances share one signature whatever T is, which lets unrelated filter classes sit in one
// array. T must derive from TDSPCustomFilter and be constructible without arguments; ownership
// passes to the caller.
template <class T> std::unique_ptr<TDSPCustomFilter> Make() {
    return std::make_unique<T>();
}

// The position is the type number, so an entry inserted in the middle would shift each later
// number to another class. A list longer than kFilterTypeCount does not compile, but a shorter one
// leaves null pointers at the end, so the count and the list must change together.
constexpr std::array<TFilterFactory, kFilterTypeCount> kFactories = {
    &Make<TButterworthFilterLP>,        // 0
    &Make<TButterworthFilterHP>,        // 1
    &Make<TButterworthFilterLP2>,       // 2
    &Make<TButterworthFilterHP2>,       // 3
    &Make<TButterworthFilterBP2>,       // 4
    &Make<TButterworthFilterBR2>,       // 5
    &Make<TDSPOnePoleFilterLP>,         // 6
    &Make<T24DBResonantFilterLP>,       // 7
    &Make<T24DBResonantFilter3>,        // 8
    &Make<T24DBResonantFilterLP2>,      // 9
    &Make<T24DBResonantFilterHP2>,      // 10
    &Make<T24DBResonantFilterBP2>,      // 11
    &Make<TXResonantFilter1>,           // 12
    &Make<TStateVariableFilterLP>,      // 13
    &Make<TStateVariableFilterHP>,      // 14
    &Make<TStateVariableFilterBP>,      // 15
    &Make<TStateVariableFilterNOTCH>,   // 16
    &Make<TStateVariableFilterPEAKING>, // 17
    &Make<TIIRNotchFilter>,             // 18
    &Make<TResonatorFilter2>,           // 19
    &Make<TRBJFilterLP>,                // 20
    &Make<TRBJFilterHP>,                // 21
    &Make<TRBJFilterBPFS>,              // 22
    &Make<TRBJFilterBPFP>,              // 23
    &Make<TRBJFilterNotch>,             // 24
    &Make<TRBJFilterAPF>,               // 25
    &Make<TRBJFilterPeakIngEQ>,         // 26
    &Make<TRBJFilterLowShelf>,          // 27
    &Make<TRBJFilterHighShelf>,         // 28
    &Make<TCFilterXBP>,                 // 29
    &Make<TCFilterXPhaser>,             // 30
    &Make<TBiquadFilter14PoleEQ1>,      // 31
    &Make<TBiquadFilter14PoleEQ2>,      // 32
    &Make<TBiquadFilter14PoleLP>,       // 33
    &Make<TBiquadFilter1Vocal1>,        // 34
    &Make<TBiquadFilter1Vocal2>,        // 35
    &Make<TPinkNoiseFilter>,            // 36
    &Make<TPinkNoiseFilter>,            // 37
    &Make<TDummyFilter>,                // 38
    &Make<TSimpleLP>,                   // 39
    &Make<TSimpleHP>,                   // 40
    &Make<TPoleDCBlockFilter>,          // 41
    &Make<TPoleAllpassFilter>,          // 42
    &Make<TSimple1F2Pole>,              // 43
    &Make<TMoogFilter>,                 // 44
    &Make<T303Filter>,                  // 45
    &Make<TSimpleLP2Pole>,              // 46
    &Make<TLowLP1>,                     // 47
    &Make<TLowLP2>,                     // 48
    &Make<TLowLP3>,                     // 49
    &Make<TLowLP4>,                     // 50
};

} // namespace

std::unique_ptr<TDSPCustomFilter> CreateFilterOfType(int type) {
    if (type < 0 || type >= kFilterTypeCount)
        type = 0;
    // The array's operator[] checks nothing, so the index must already be within range: -1 and 51
    // have both become 0 here, while 50 still reaches the last entry.
    return kFactories[type]();
}

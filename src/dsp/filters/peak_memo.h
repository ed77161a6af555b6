#pragma once

#include "dsp/filters/peak_table.h"

#include <limits>

// A filter's largest gain, kept for the coefficients it was searched at (a loop asks once a
// block), for the forms whose gain takes a search; Form names the form's Peak and its table.
class TPeakMemo {
public:
    // The searched gain at Frequency and Feedback, searched again only when they changed.
    template <class Form> double Exact(double Frequency, double Feedback) const {
        const TKey key{Frequency, Feedback, &Form::Peak};
        if (!(key == fKey)) {
            fKey = key;
            fPeak = Form::Peak(Frequency, Feedback);
        }
        return fPeak;
    }

    // At least Exact, without a search while the coefficients move from one call to the next
    // (a cutoff that a modulation moves every block): the form's table bounds them. Once they
    // stayed as they were at the call before, Exact.
    template <class Form> double Bound(double Frequency, double Feedback) const {
        const TKey key{Frequency, Feedback, &Form::Peak};
        if (key == fKey || key == fAsked) {
            return Exact<Form>(Frequency, Feedback);
        }
        fAsked = key;
        return TPeakTable<Form>::Bound(Frequency, Feedback);
    }

private:
    struct TKey {
        double Frequency = std::numeric_limits<double>::quiet_NaN();
        double Feedback = std::numeric_limits<double>::quiet_NaN();
        double (*Peak)(double, double) = nullptr;
        bool operator==(const TKey& Other) const {
            return Frequency == Other.Frequency && Feedback == Other.Feedback && Peak == Other.Peak;
        }
    };

    mutable TKey fKey;
    mutable TKey fAsked;
    mutable double fPeak = 1.0;
};

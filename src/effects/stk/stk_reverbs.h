#pragma once

#include "effects/stk/stk_delay.h"

#include <array>

// The common base of the reverberators, the pitch shifter and the chorus of the toolkit family.
class TDSPSTK_Stk : public TDSPControl {};

// A reverberator: its effect mix and reverberation time; it rebuilds its lines for a time and a
// rate, which restarts its tail.
class TDSPSTK_Reverb : public TDSPSTK_Stk {
public:
    // Stored as given: 0 is the dry signal alone, 1 the reverberation alone.
    void SetEffectMix(double Mix) { EffectMix = Mix; }
    virtual void SetT60(double Seconds) = 0;
    // The lines rebuilt for the new rate, the same time.
    void SetContext(TDSPContext* Ctx) override;
    // 2 is prime, other even numbers are not, an odd number is when nothing from 3 below its
    // square root plus 1 divides it.
    static bool IsPrime(int32_t N);
    // Length scaled by Scale, made odd and moved on to the next prime.
    static int32_t ScaledPrime(double Scale, int32_t Length);

    double EffectMix = 0.0;
    double T60 = 0.05;

protected:
    // The all-pass step shared by both reverberators: v = g t + x into the line, t - g v out.
    static double AllPass(TDSPSTK_DElay& Line, double X) {
        const double t = Line.LastOut();
        const double v = kAllPass * t + X;
        Line.Tick(v);
        return t - kAllPass * v;
    }
    static constexpr double kAllPass = 0.7;
};

// Two all-passes in series into two parallel combs; the mean of the combs' mixes is the output.
class TDSPSTK_PRCRev : public TDSPSTK_Reverb {
public:
    TDSPSTK_PRCRev();
    // The all-pass and comb lengths at Rate.
    static std::array<int32_t, 4> Lengths(double Rate);
    void SetT60(double Seconds) override;
    double Tick(double X) {
        const double y = AllPass(AllPasses[1], AllPass(AllPasses[0], X));
        const double c0 = Combs[0].Tick(y + CombCoefficient[0] * Combs[0].LastOut());
        const double c1 = Combs[1].Tick(y + CombCoefficient[1] * Combs[1].LastOut());
        const double dry = (1 - EffectMix) * X;
        const double out1 = EffectMix * c0 + dry;
        const double out2 = EffectMix * c1 + dry;
        Output = (out1 + out2) * 0.5;
        return Output;
    }
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DElay, 2> AllPasses;
    std::array<TDSPSTK_DElay, 2> Combs;
    std::array<double, 2> CombCoefficient{};
};

// Six parallel combs into three all-passes, a one-pole low-pass and one more all-pass, which
// feeds the two output all-passes whose mean is the output.
class TDSPSTK_NRev : public TDSPSTK_Reverb {
public:
    TDSPSTK_NRev();
    // The six comb and eight all-pass lengths at Rate; a stereo pair of these mono blocks uses
    // the first six all-passes, the last two belong to further output channels.
    static std::array<int32_t, 14> Lengths(double Rate);
    void SetT60(double Seconds) override;
    double Tick(double X) {
        double s = 0;
        for (std::size_t i = 0; i < Combs.size(); ++i) {
            s += Combs[i].Tick(X + CombCoefficient[i] * Combs[i].LastOut());
        }
        for (std::size_t j = 0; j < 3; ++j) {
            s = AllPass(AllPasses[j], s);
        }
        LowPass = 0.7 * LowPass + 0.3 * s;
        const double u = AllPass(AllPasses[3], LowPass);
        const double dry = (1 - EffectMix) * X;
        const double out1 = AllPass(AllPasses[4], u) * EffectMix + dry;
        const double out2 = AllPass(AllPasses[5], u) * EffectMix + dry;
        Output = (out1 + out2) * 0.5;
        return Output;
    }
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DElay, 6> Combs;
    std::array<TDSPSTK_DElay, 6> AllPasses;
    std::array<double, 6> CombCoefficient{};
    double LowPass = 0.0;
};

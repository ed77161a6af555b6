#include "universalfx/phaser_section.h"

#include "dsp/loop_gain.h"
#include "dsp/signal_constants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxShiftMs = 255;
constexpr double kMaxShift = 254.5;
// A loop held at unity rings on at a frequency that the input feeds: what the loop carries from
// one block into the next stays within +-88, the bound the effect units keep their delay lines
// within. Taken once a block, the bound stays off the chain each sample waits for; a loop below
// unity never comes near it.
constexpr double kPhaserFeedbackLimit = 88.0;

bool Store(double& field, float value, double low, double high) {
    if (value == field)
        return false;
    field = std::clamp<double>(value, low, high);
    return true;
}

int32_t EvenStages(uint8_t value) {
    return std::max(std::min<int32_t>(value, TZulkPhaser::kMaxStages) & ~1, 2);
}

// One first-order all-pass stage after another, in place on x: a stage holding t keeps c t + x
// and gives t - c (c t + x), taken here as t k - c x with k = 1 - c^2, so that a sample's way
// through the chain waits on one product and one difference a stage and not on the new state as
// well. The caller gives k as (1 - c) (1 + c), which keeps its precision as c nears 1.
void RunChain(double& x, double* stages, int32_t count, double c, double k) {
    for (int32_t s = 0; s < count; ++s) {
        const double t = stages[s];
        stages[s] = c * t + x;
        x = t * k - c * x;
    }
}

} // namespace

TZulkPhaser::TZulkPhaser() : ShapeNorm(1.0 / (std::exp(2.0) - 1.0)) {
    Lfo1.ShareContext();
    Lfo2.ShareContext();
}

void TZulkPhaser::SetStagesLeft(uint8_t value) {
    if (value == StagesLeft)
        return;
    StagesLeft = EvenStages(value);
    ClearBuffers();
}

void TZulkPhaser::SetStagesRight(uint8_t value) {
    if (value == StagesRight)
        return;
    StagesRight = EvenStages(value);
    ClearBuffers();
}

void TZulkPhaser::SetFeedbackLeft(float value) {
    Store(FeedbackLeft, value, -1, 1);
    UpdateLoop();
}

void TZulkPhaser::SetFeedbackRight(float value) {
    Store(FeedbackRight, value, -1, 1);
    UpdateLoop();
}

void TZulkPhaser::SetLeftToRight(float value) {
    Store(CrossLeftToRight, value, -1, 1);
    UpdateLoop();
}

void TZulkPhaser::SetRightToLeft(float value) {
    Store(CrossRightToLeft, value, -1, 1);
    UpdateLoop();
}

// A chain takes back its own output and the other chain's through the cross-feed, both times
// its feedback; the all-pass chains pass every frequency at unit gain.
void TZulkPhaser::UpdateLoop() {
    const double scale = StereoLoopScale(FeedbackLeft, FeedbackRight, FeedbackLeft * CrossRightToLeft,
                                         FeedbackRight * CrossLeftToRight);
    LoopFeedbackLeft = FeedbackLeft * scale;
    LoopFeedbackRight = FeedbackRight * scale;
}

void TZulkPhaser::SetPhaseLeft(float value) {
    Store(PhaseLeft, value, 0, 1);
}

void TZulkPhaser::SetPhaseRight(float value) {
    Store(PhaseRight, value, 0, 1);
}

void TZulkPhaser::SetDepthLeft(float value) {
    Store(DepthLeft, value, 0, 1);
}

void TZulkPhaser::SetDepthRight(float value) {
    Store(DepthRight, value, 0, 1);
}

void TZulkPhaser::SetShift(float value) {
    if (Store(Shift, value, -kMaxShift, kMaxShift))
        UpdateCoefficients();
}

void TZulkPhaser::AllocResources() {
    TDSPStereoEffect::AllocResources();
    MaxLen = RoundToInt3(Context->SamplesPerMs * kMaxShiftMs);
    LineLeft.Allocate(MaxLen);
    LineRight.Allocate(MaxLen);
}

void TZulkPhaser::FreeResources() {
    LineLeft.Free();
    LineRight.Free();
    TDSPStereoEffect::FreeResources();
}

void TZulkPhaser::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    ClearBuffers();
    Lfo1.SetContext(gLfoContext);
    Lfo2.SetContext(gLfoContext);
    UpdateCoefficients();
}

void TZulkPhaser::UpdateCoefficients() {
    TDSPStereoEffect::UpdateCoefficients();
    SetShiftLines(LineLeft, LineRight, Shift, Context->SamplesPerMs, std::max(MaxLen - 1, 1));
}

void TZulkPhaser::ResetLFOs() {
    Lfo1.ResetPhase();
    Lfo2.ResetPhase();
}

void TZulkPhaser::ClearBuffers() {
    StageLeft.fill(0.0);
    StageRight.fill(0.0);
    FbLeft = FbRight = 0.0;
    GainPrevLeft = GainPrevRight = 0.0;
    LineLeft.Clear();
    LineRight.Clear();
}

double TZulkPhaser::Coefficient(TDSPOscillator& lfo, double depth, double phase) const {
    lfo.ProcessSample();
    const double v = lfo.GetAmplitude() + lfo.Output * 0.25;
    const double shaped = (std::exp(2 * v) - 1) * ShapeNorm;
    return std::clamp(1 - (1 - depth) * phase - depth * (1 - phase) * shaped, 0.0, 1.0);
}

void TZulkPhaser::ProcessStereo(double* left, double* right) {
    Run<1>(left, right);
}

void TZulkPhaser::ProcessFrames(const StereoFrame* source, StereoFrame* dest) {
    double* samples = FramesInPlace(source, dest);
    Run<2>(samples, samples + 1);
}

template <int32_t Stride> void TZulkPhaser::Run(double* left, double* right) {
    const double gL = Coefficient(Lfo1, DepthLeft, PhaseLeft);
    const double gR = Coefficient(Lfo2, DepthRight, PhaseRight);
    double cL = GainPrevLeft, cR = GainPrevRight;
    const double stepL = (gL - GainPrevLeft) * InvMsLength;
    const double stepR = (gR - GainPrevRight) * InvMsLength;
    // The feedback runs from each sample into the next through every stage, so it is carried
    // in locals, and so is every gain: the stage states are doubles too, and each store into
    // them would otherwise make the compiler read the fields again. The next sample waits on
    // the feedback, so it is taken from both chains' outputs at once, each through its own
    // gain, and added last to the sample's input.
    double fbL = FbLeft, fbR = FbRight;
    double* stagesL = StageLeft.data();
    double* stagesR = StageRight.data();
    const int32_t countL = StagesLeft, countR = StagesRight;
    const TBlockGains gains = BlockGains();
    const double crossLR = CrossLeftToRight, crossRL = CrossRightToLeft;
    const double feedbackL = LoopFeedbackLeft, feedbackR = LoopFeedbackRight;
    const double crossFeedbackL = crossRL * feedbackL, crossFeedbackR = crossLR * feedbackR;
    const double* noise = DenormalNoise;
    const int32_t count = Context->MsLength;
    for (int32_t i = 0; i < count; ++i) {
        cL += stepL;
        cR += stepR;
        double xL = (left[Stride * i] * gains.Input + noise[i]) + fbL;
        double xR = (right[Stride * i] * gains.Input + noise[i]) + fbR;
        RunChain(xL, stagesL, countL, cL, (1 - cL) * (1 + cL));
        RunChain(xR, stagesR, countR, cR, (1 - cR) * (1 + cR));
        fbL = xL * feedbackL + xR * crossFeedbackL;
        fbR = xR * feedbackR + xL * crossFeedbackR;
        const double w = xL;
        xL = w + xR * crossRL;
        xR = xR + w * crossLR;
        left[Stride * i] = LineLeft.Step(gains.Dry(left[Stride * i], gains.DryLeft) + xL * gains.WetLeft);
        right[Stride * i] =
            LineRight.Step(gains.Dry(right[Stride * i], gains.DryRight) + xR * gains.WetRight);
    }
    FbLeft = std::clamp(fbL, -kPhaserFeedbackLimit, kPhaserFeedbackLimit);
    FbRight = std::clamp(fbR, -kPhaserFeedbackLimit, kPhaserFeedbackLimit);
    GainPrevLeft = gL;
    GainPrevRight = gR;
}

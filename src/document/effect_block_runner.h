#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

class TDocumentEffect;

// The effect would not process a block of the length it was rendered with, even after it was
// set to the document's rate again.
class EEffectRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands the effect one block after the other, as the engine does while the document plays, so
// that an effect with state sounds offline as it did while previewed. The block is the effect's
// block length when the runner is made, at least one frame.
class TEffectBlockRunner {
public:
    // Run-out: blocks of silence until the silent ones outnumber the sounding ones by more than
    // kRunOutQuiet, or kRunOutMaxBlocks of them.
    static constexpr int32_t kRunOutQuiet = 3400;
    static constexpr int32_t kRunOutMaxBlocks = 12001;
    static constexpr float kSoundingLevel = 0.001f;
    // How many blocks run between two looks at the progress dialog's Cancel.
    static constexpr int32_t kCancelCheckBlocks = 64;

    explicit TEffectBlockRunner(TDocumentEffect& effect);

    int32_t Frames() const { return fFrames; }

    // One block of 2 x Frames interleaved stereo floats, in place. Inside the DSP lock the
    // effect is set to the document's rate again when another document's effect changed it
    // since the last block; an effect that still refuses the block raises EEffectRefused.
    // Values that are not finite come back as 0.
    void Process(float* block);

    // Feeds silence until the effect's tail has died away, so that nothing heard while
    // previewing reaches the result. False when cancelled was true; answers the blocks run in
    // blocks.
    bool RunOut(const std::function<bool()>& cancelled, int32_t& blocks);

private:
    TDocumentEffect& fEffect;
    int32_t fFrames;
    std::vector<float> fSilence;
};

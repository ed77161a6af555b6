/*
 * Drives an effect offline in stereo blocks of one fixed length, each processed in place under the
 * DSP lock. RunOut feeds silence through Process until the effect's tail has faded, so a render
 * that goes on with the same runner meets the effect in a settled state.
 */
#include "document/effect_block_runner.h"

#include <algorithm>
#include <cmath>

#include "audiofile/finite_samples.h"
#include "document/document_effect.h"
#include "platform/dsp_lock.h"

namespace {

bool Sounds(const float* block, int32_t count) {
    return std::any_of(block, block + count,
                       [](float v) { return std::fabs(v) > TEffectBlockRunner::kSoundingLevel; });
}

} // namespace

TEffectBlockRunner::TEffectBlockRunner(TDocumentEffect& effect)
    : fEffect(effect), fFrames(std::max(1, effect.BlockLength())),
      fSilence(static_cast<size_t>(2 * fFrames)) {}

void TEffectBlockRunner::Process(float* block) {
    const int32_t count = 2 * fFrames;
    {
        TDspLockGuard lock;
        if (fEffect.BlockLength() != fFrames) {
            fEffect.RenewSampleRate();
        }
        // False alone also means a silent or bypassed block, which holds what the effect made of
        // it: only a block length still not the render's is a refusal.
        if (!fEffect.ProcessBuffer(block, count) && fEffect.BlockLength() != fFrames) {
            throw EEffectRefused("The effect did not process the audio at the file's sample rate. "
                                 "Nothing was applied.");
        }
    }
    SilenceNonFinite(block, count);
}

bool TEffectBlockRunner::RunOut(const std::function<bool()>& cancelled, int32_t& blocks) {
    int32_t balance = 0;
    blocks = 0;
    // An effect silent from the start ends this after 3401 blocks, when balance reaches -3401; one
    // that keeps sounding is stopped at 12001.
    while (balance >= -kRunOutQuiet && blocks < kRunOutMaxBlocks) {
        if (blocks % kCancelCheckBlocks == 0 && cancelled()) {
            return false;
        }
        // Process leaves the effect's output in the buffer, so it must be zeroed again before each
        // block.
        std::fill(fSilence.begin(), fSilence.end(), 0.0f);
        Process(fSilence.data());
        balance += Sounds(fSilence.data(), 2 * fFrames) ? 1 : -1;
        ++blocks;
    }
    return true;
}

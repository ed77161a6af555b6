/*
 * Derives every block size and rate factor from one sample rate and one block length, and owns the
 * three global records. InitDefaultContexts publishes them through the global pointers; later rate
 * changes rewrite a record in place, so the pointers stay valid while its readers see new values.
 */
#include "dsp/dsp_context.h"

#include <algorithm>

#include "platform/dsp_lock.h"

TDSPContext* gDefaultContext = nullptr;
TDSPContext* gLfoContext = nullptr;
TDSPContext* gPluginContext = nullptr;

namespace {

TDSPContext gDefaultRecord;
TDSPContext gLfoRecord;
TDSPContext gPluginRecord;

void InitOnce(TDSPContext*& global, TDSPContext& record, int32_t rate) {
    // A repeated call leaves a record alone, even one since rebuilt for another rate. The pointer
    // is set last, once the record is filled.
    if (global)
        return;
    SetupDSPContext(record, rate, 44);
    global = &record;
}

} // namespace

void SetupDSPContext(TDSPContext& ctx, int32_t rate, int32_t blockLength) {
    blockLength = std::clamp(blockLength, 1, kMaxBlockLength);
    ctx.SampleRate = rate < 1 ? 44100 : std::min(rate, kMaxSampleRate);
    ctx.InvSampleRate = 1.0 / ctx.SampleRate;

    // Whole samples only: 44100 gives 44, and 22050 gives 22 with a quarter of 5 and a rest of 2.
    ctx.SamplesPerMs = ctx.SampleRate / 1000;
    ctx.LastMsSample = ctx.SamplesPerMs - 1;
    ctx.MsLength2 = ctx.SamplesPerMs * 2;
    ctx.MsLength4 = ctx.SamplesPerMs * 4;
    ctx.RateRatio = ctx.SampleRate / 44100.0;
    ctx.MsLength = ctx.SamplesPerMs;

    ctx.BlockLength = blockLength;
    // A block of 44 gives 92 elements, or 736 bytes.
    ctx.PaddedLength = blockLength + kBlockPadding;
    ctx.LastBlockSample = blockLength - 1;
    ctx.PaddedBufferBytes = ctx.PaddedLength * 8;
    ctx.PaddedBytes = ctx.PaddedBufferBytes;
    ctx.BlockBytes = blockLength * 8;
    ctx.StereoLength = blockLength * 2;
    ctx.LastStereoSample = ctx.StereoLength - 1;
    ctx.PaddedStereoBufferBytes = ctx.PaddedLength * 2 * 8;
    ctx.PaddedStereoBytes = ctx.PaddedStereoBufferBytes;
    ctx.StereoBlockBytes = ctx.BlockBytes * 2;

    ctx.InvControlRate = 1.0 / 10000;
    ctx.NyquistRate = ctx.SampleRate / 2;
    ctx.RateDiv1000 = ctx.SampleRate / 1000;
    ctx.MsQuarter = ctx.SamplesPerMs / 4;
    ctx.MsQuarterRest = ctx.SamplesPerMs % 4;
}

void InitDefaultContexts() {
    InitOnce(gDefaultContext, gDefaultRecord, 44100);
    InitOnce(gLfoContext, gLfoRecord, 10000);
    InitOnce(gPluginContext, gPluginRecord, 44100);
}

void RebuildSharedContext(TDSPContext& ctx, int32_t rate, int32_t blockLength) {
    // SetSampleRate already holds this lock when it calls here, so the lock must let the same
    // thread enter twice.
    TDspLockGuard lock;
    SetupDSPContext(ctx, rate, blockLength);
}

#pragma once

#include <cstdint>

// The processing context: a sample rate, a block length and the values derived from them once,
// so that no processing loop divides per block. Plain record, copied whole.
struct TDSPContext {
    int32_t LastMsSample;            // SamplesPerMs - 1
    int32_t MsLength;                // SamplesPerMs
    int32_t BlockLength;             // samples per block, at least 1
    int32_t LastBlockSample;         // BlockLength - 1
    int32_t PaddedBytes;             // bytes of a padded mono buffer of doubles
    int32_t BlockBytes;              // BlockLength * 8
    int32_t PaddedStereoBytes;       // bytes of a padded interleaved stereo buffer
    int32_t StereoBlockBytes;        // BlockLength * 16
    double InvSampleRate;            // 1 / SampleRate
    double InvControlRate;           // one step of the 10 kHz control rate
    double RateRatio;                // SampleRate / 44100
    int32_t MsQuarter;               // SamplesPerMs div 4
    int32_t MsQuarterRest;           // SamplesPerMs mod 4
    int32_t NyquistRate;             // SampleRate div 2
    int32_t RateDiv1000;             // SampleRate div 1000
    int32_t SampleRate;              // samples per second
    int32_t PaddedLength;            // BlockLength + 48: elements of a padded mono buffer
    int32_t PaddedBufferBytes;       // same value as PaddedBytes
    int32_t StereoLength;            // BlockLength * 2
    int32_t LastStereoSample;        // StereoLength - 1
    int32_t PaddedStereoBufferBytes; // same value as PaddedStereoBytes
    int32_t MsLength2;               // SamplesPerMs * 2
    int32_t MsLength4;               // SamplesPerMs * 4
    int32_t SamplesPerMs;            // SampleRate div 1000
};

// Work buffers hold this many samples beyond a block, so look-ahead reads stay inside.
inline constexpr int32_t kBlockPadding = 48;
// The highest sample rate a context takes; higher rates are taken as this one.
inline constexpr int32_t kMaxSampleRate = 384000;
// The longest block a context takes (one millisecond at the highest rate); longer blocks are
// taken as this one. Buffers that a shared context governs are sized for it, so rebuilding the
// shared context for another rate never makes them too short.
inline constexpr int32_t kMaxBlockLength = kMaxSampleRate / 1000;
inline constexpr int32_t kMaxPaddedLength = kMaxBlockLength + kBlockPadding;

// Fills every field of the record from a rate (below 1 means 44100) and a block length (below 1
// means 1).
void SetupDSPContext(TDSPContext& ctx, int32_t rate, int32_t blockLength);

// The block length a block length of -1 asks for: one millisecond of samples at the rate.
inline int32_t MillisecondBlockLength(int32_t rate) {
    return rate / 1000;
}

// The three global contexts; nil until InitDefaultContexts. The pointers then stay for the whole
// run, but the records they point to are shared, not fixed: a block reading one of them that is
// given another rate (SetSampleRate, or SetContext on a block that neither owns nor shares its
// context) rebuilds the record in place, and every block reading it follows at once. The built-in
// plug-ins rely on that: setting the rate of one sets the rate of all.
extern TDSPContext* gDefaultContext; // 44100 Hz, block 44: every object until given another
extern TDSPContext* gLfoContext;     // 10000 Hz, block 44: control-rate oscillators
extern TDSPContext* gPluginContext;  // 44100 Hz, block 44: shared by every built-in plug-in

// Sets up each global context whose pointer is still nil.
void InitDefaultContexts();

// The rule for a shared record (a global context, or one an owner hands to its inner blocks):
// the audio thread holds the global DSP lock while it processes, so a shared record is rebuilt
// only inside that lock, and no block ever runs on a record that is half one rate and half
// another. This rebuilds one so. A record only one block reads (its own context, a local record)
// is filled with SetupDSPContext directly.
void RebuildSharedContext(TDSPContext& ctx, int32_t rate, int32_t blockLength);

// ufx_section_file SECTION INPUT: runs one stereo section of the multi-effect (reverb, chorus,
// delay, phaser, distortion, xfilter or eq), set as the multi-effect's parameter defaults set
// it, over every frame of a stereo 16-bit PCM WAV file in one-millisecond blocks, and prints the
// CPU seconds of the processing loop and the allocations made inside it.
#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "stereo16_wav.h"
#include "support/allocation_counter.h"
#include "universalfx/chorus_section.h"
#include "universalfx/delay_section.h"
#include "universalfx/distortion_section.h"
#include "universalfx/eq_section.h"
#include "universalfx/phaser_section.h"
#include "universalfx/reverb_section.h"
#include "universalfx/xfilter_section.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The LFO waveform and the rate law of the multi-effect's defaults.
constexpr int kDefaultLfoWaveform = 30;
// The argument is a note number, not a frequency, and may be negative: the callers pass -14, -87
// and -90.
double LfoRate(double note) {
    return NoteToFrequency(note) * 10;
}

// Waveform and amplitude are the same for each LFO set here; only the note differs between
// callers.
void SetLfo(TDSPOscillator& lfo, double note) {
    lfo.SetWaveform(kDefaultLfoWaveform);
    lfo.SetAmplitude(1.0);
    lfo.SetFrequency(LfoRate(note));
}

// The type is set on the multi-filter itself, the other three values on its inner Filter. Callers
// differ only in the type: 0 everywhere except the distortion's Filter2 and Filter4, which get 1.
void SetFilter(TDSPMultiFilter& filter, int type) {
    filter.SetFilterType(type);
    filter.Filter->SetCutoff(4096);
    filter.Filter->SetResonance(0.001);
    filter.Filter->SetBandwidth(0.001);
}

// Each branch works on the concrete class, since its setters are not shared, and then moves the
// object into the base pointer. The settings common to all sections follow once at the end. An
// unknown name gives null.
std::unique_ptr<TDSPStereoEffect> MakeSection(const std::string& name, TDSPContext& context) {
    std::unique_ptr<TDSPStereoEffect> made;
    if (name == "reverb") {
        auto reverb = std::make_unique<TDSPReverbX>();
        reverb->SetContext(&context);
        reverb->SetTime(100);
        reverb->SetDamping(80);
        reverb->SetPreDelay(5);
        reverb->SetFeedback(0.5);
        reverb->SetMode(0);
        reverb->SetSize(100);
        reverb->SetCombCount(8);
        reverb->SetAllPassCount(4);
        SetFilter(reverb->Filter1, 0);
        SetFilter(reverb->Filter2, 0);
        made = std::move(reverb);
    } else if (name == "chorus") {
        auto chorus = std::make_unique<TZulkChorus>();
        chorus->SetContext(&context);
        chorus->SetTempoSync(false);
        chorus->SetLengthLeft(100);
        chorus->SetLengthRight(100);
        chorus->SetFeedbackLeft(0);
        chorus->SetFeedbackRight(0);
        chorus->SetLeftToRight(0);
        chorus->SetRightToLeft(0);
        // All four LFOs get the same note, unlike the two of the phaser.
        for (int k = 0; k < 4; ++k)
            SetLfo(chorus->Lfo(k), -14);
        chorus->SetSizeLeft(6);
        chorus->SetSizeRight(6);
        made = std::move(chorus);
    } else if (name == "delay") {
        auto delay = std::make_unique<TZulkDelay>();
        delay->SetContext(&context);
        delay->SetTempoSync(true);
        delay->SetLengthLeft(90);
        delay->SetLengthRight(90);
        delay->SetLeftToRight(0);
        delay->SetRightToLeft(0);
        delay->SetFeedbackLeft(0.45f);
        delay->SetFeedbackRight(0.45f);
        SetFilter(delay->Filter1, 0);
        SetFilter(delay->Filter2, 0);
        made = std::move(delay);
    } else if (name == "phaser") {
        auto phaser = std::make_unique<TZulkPhaser>();
        phaser->SetContext(&context);
        phaser->SetPhaseLeft(0.9f);
        phaser->SetPhaseRight(0.91f);
        phaser->SetDepthLeft(0.9f);
        phaser->SetDepthRight(0.904f);
        phaser->SetFeedbackLeft(0.475f);
        phaser->SetFeedbackRight(0.475f);
        phaser->SetLeftToRight(0.225f);
        phaser->SetRightToLeft(0.225f);
        SetLfo(phaser->Lfo1, -90);
        SetLfo(phaser->Lfo2, -87);
        phaser->SetStagesLeft(6);
        phaser->SetStagesRight(6);
        phaser->SetShift(0);
        made = std::move(phaser);
    } else if (name == "distortion") {
        auto distortion = std::make_unique<TZulkDistortion>();
        distortion->SetContext(&context);
        distortion->SetDriveLeft(0.2);
        distortion->SetDriveRight(0.2);
        distortion->SetSurround(0.1);
        distortion->SetTypeLeft(1);
        distortion->SetTypeRight(1);
        distortion->SetClipMode(0);
        distortion->SetClipThreshold(1.0);
        distortion->SetClipTo(1.0);
        // The list holds addresses, so the section's own filters are set and not copies of them.
        for (TDSPMultiFilter* filter : {&distortion->Filter1, &distortion->Filter3})
            SetFilter(*filter, 0);
        for (TDSPMultiFilter* filter : {&distortion->Filter2, &distortion->Filter4})
            SetFilter(*filter, 1);
        made = std::move(distortion);
    } else if (name == "xfilter") {
        auto xfilter = std::make_unique<TZulkXFilter>();
        xfilter->SetContext(&context);
        xfilter->SetFilterCount(2);
        xfilter->SetTempoSync(true);
        // Two slots a side, matching the filter count of 2 set above.
        for (TXFilterSlot* slot : {&xfilter->LeftSlots[0], &xfilter->LeftSlots[1], &xfilter->RightSlots[0],
                                   &xfilter->RightSlots[1]})
            SetFilter(slot->Filter, 0);
        xfilter->SetShift(0);
        xfilter->SetLoopMode(1);
        xfilter->SetMix(1.0);
        made = std::move(xfilter);
    } else if (name == "eq") {
        auto eq = std::make_unique<TZulkEq>();
        eq->SetContext(&context);
        for (TDSP3BandEQ* band : {&eq->EqLeft, &eq->EqRight}) {
            band->SetLowGain(0);
            band->SetMidGain(0);
            band->SetHighGain(0);
            band->SetFrequency(1000);
            band->SetQ(0.1);
        }
        made = std::move(eq);
    } else {
        // Leaves before the shared setters below, which would otherwise go through a null pointer.
        return nullptr;
    }
    made->SetTempo(120);
    made->SetWetGain(ParamToGain(1.0));
    made->SetDryGain(ParamToGain(1.0));
    made->SetPan(0.5);
    // The xfilter branch has already set its mix to 1.0, which this line would overwrite with 0.5.
    if (name != "xfilter")
        made->SetMix(0.5);
    return made;
}

} // namespace

// Exit code 2 stands for a wrong argument count or an unknown section, 1 for an input file that
// cannot be used.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: ufx_section_file reverb|chorus|delay|phaser|distortion|xfilter|eq INPUT\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    // On success the stream stands at the first sample, where the loop below starts reading. A
    // file that cannot be opened also gives 0, because the first header read fails.
    const uint64_t dataBytes = FindStereo16Data(in);
    if (dataBytes == 0) {
        std::fprintf(stderr, "%s is no stereo 16-bit PCM WAV file\n", argv[2]);
        return 1;
    }
    // Done before a section is made, and undone only after it is destroyed.
    CreateSignalConstants();
    TDSPContext context{};
    SetupDSPContext(context, 44100, 44);
    std::unique_ptr<TDSPStereoEffect> section = MakeSection(argv[1], context);
    if (!section) {
        std::fprintf(stderr, "No section %s\n", argv[1]);
        return 2;
    }

    // The block length comes from the context, so the buffers and the loop follow the set-up
    // above.
    const int frames = context.MsLength;
    constexpr int kBlocksPerRead = 1000;
    // Allocated once, ahead of the counted part, and reused for each read. With 44-frame blocks it
    // holds 88,000 samples, or 176,000 bytes.
    std::vector<int16_t> raw(static_cast<size_t>(frames) * 2 * kBlocksPerRead);
    std::vector<double> left(frames), right(frames);
    // A frame is two 16-bit samples, so 4 bytes.
    uint64_t framesLeft = dataBytes / 4;
    double sum = 0, busy = 0;
    int64_t allocations = 0;
    // A tail shorter than one block is left out: 100 frames in blocks of 44 give two blocks, and
    // the last 12 frames are not processed.
    while (framesLeft >= static_cast<uint64_t>(frames)) {
        const uint64_t blocks = std::min<uint64_t>(kBlocksPerRead, framesLeft / frames);
        if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(blocks * frames * 4)))
            break;
        // Started after the read, so file access stays out of the CPU time. Converting the samples
        // to doubles is inside it.
        const double start = CpuSeconds();
        StartCountingAllocations();
        for (uint64_t b = 0; b < blocks; ++b) {
            const int16_t* block = raw.data() + b * frames * 2;
            for (int i = 0; i < frames; ++i) {
                // Scales to -1.0 up to just under 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
                left[i] = block[2 * i] * (1.0 / 32768);
                right[i] = block[2 * i + 1] * (1.0 / 32768);
            }
            // Works in place: the arrays hold the input before the call and the output after it,
            // so they must be refilled for every block.
            section->ProcessStereo(left.data(), right.data());
            // One sample of each channel per block goes into the printed checksum, which shows
            // whether two builds produce the same sound, to the six digits that %g prints.
            sum += left[0] + right[frames - 1];
        }
        // Counting stops before the next read, so allocations of the file stream are not charged
        // to the section.
        allocations += StopCountingAllocations();
        busy += CpuSeconds() - start;
        framesLeft -= blocks * frames;
    }
    // Destroyed by hand, because the pointer would otherwise release the section at the end of
    // main, after the signal constants are gone.
    section.reset();
    FreeSignalConstants();
    std::printf("cpu %.4f allocations %lld checksum %g\n", busy, static_cast<long long>(allocations), sum);
    return 0;
}

/*
 * Delays a signal by one sample, either as a plain block copy or as the head of a feedback loop
 * that is computed sample by sample. The node class holds the settings and creates one processing
 * object per voice; the object switches behaviour by swapping its block and per-sample method
 * pointers. TakeChain decides which block runner is used, while Mode decides which per-sample step
 * is used, and the two choices are independent. In a loop, the runner advances DSPSampleIndex and
 * the per-sample step reads it, so they must share that member. Saved nodes carry the initial
 * value as text.
 */
#include "plugin/one_sample_delay.h"

#include "base/stream_helpers.h"
#include "dsp/signal_constants.h"
#include "plugin/data_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr uint8_t kVoiceNoteOn = 0x90;

} // namespace

// A new object starts as a plain block delay with the step that adds no noise; SetChain and
// UseNoise replace these pointers later.
TDSPOneSampleDelay::TDSPOneSampleDelay() {
    ProcessBlockProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::RunBlockDelay);
    ProcessSampleProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::SampleStep);
}

void TDSPOneSampleDelay::ResetTo(double Value) {
    Output = Value;
    InitialCopy = Value;
    // Pointing back at Output makes the next per-sample step emit Value instead of a sample left
    // in the input buffer.
    ReadPointer = &Output;
    LastPosition = -1;
    // The buffer may not be assigned yet, so it is cleared only when present.
    if (OutBuffer != nullptr) {
        FillBuffer(OutBuffer, 0.0);
    }
}

// Only the per-sample step changes. RunBlockDelay never adds noise.
void TDSPOneSampleDelay::UseNoise(bool Noise) {
    ProcessSampleProc = Noise ? static_cast<TDSPMethod>(&TDSPOneSampleDelay::SampleStepNoise)
                              : static_cast<TDSPMethod>(&TDSPOneSampleDelay::SampleStep);
}

// Count must equal Chain.size(): it selects the step, while RunUnrolled takes its bound from the
// chain itself. The largest divisor is tried first, so 12 entries run by fours, 6 by threads of
// three, 10 by twos, and 5 or 7 one at a time.
void TDSPOneSampleDelay::SetChain(int16_t Count) {
    ReadPointer = &Output;
    ChainLength = Count;
    if (Count % 4 == 0) {
        ProcessBlockProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::RunUnrolled<4>);
    } else if (Count % 3 == 0) {
        ProcessBlockProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::RunUnrolled<3>);
    } else if (Count % 2 == 0) {
        ProcessBlockProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::RunUnrolled<2>);
    } else {
        ProcessBlockProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::RunPlain);
    }
}

void TDSPOneSampleDelay::UseBlockDelay() {
    Chain.clear();
    ChainLength = 0;
    ProcessBlockProc = static_cast<TDSPMethod>(&TDSPOneSampleDelay::RunBlockDelay);
}

void TDSPOneSampleDelay::RunPlain() {
    const int32_t length = Context->BlockLength;
    // The loop counter is a member because the per-sample steps index their buffers with it.
    for (DSPSampleIndex = 0; DSPSampleIndex < length; ++DSPSampleIndex) {
        for (const TRTProcEntry& entry : Chain) {
            entry.Process();
        }
    }
    LastPosition = length;
}

template <int Step> void TDSPOneSampleDelay::RunUnrolled() {
    const int32_t length = Context->BlockLength;
    const std::size_t count = Chain.size();
    for (DSPSampleIndex = 0; DSPSampleIndex < length; ++DSPSampleIndex) {
        // There is no remainder loop. SetChain picks a Step that divides the count, which keeps i
        // + Step - 1 inside the chain; 6 entries with Step 3 give i = 0 and 3.
        for (std::size_t i = 0; i < count; i += Step) {
            Chain[i].Process();
            Chain[i + 1].Process();
            if constexpr (Step >= 3) {
                Chain[i + 2].Process();
            }
            if constexpr (Step >= 4) {
                Chain[i + 3].Process();
            }
        }
    }
    LastPosition = length;
}

void TDSPOneSampleDelay::RunBlockDelay() {
    const int32_t length = Context->BlockLength;
    for (int32_t i = 0; i < length; ++i) {
        // The held sample goes out before the input is read, so the two buffers must be distinct.
        // With Output 0 and inputs 5, 7, 9 the block becomes 0, 5, 7, and 9 stays in Output for
        // the next block.
        OutBuffer[i] = Output;
        Output = Inputs[0][i];
    }
}

void TDSPOneSampleDelay::SampleStep() {
    OutBuffer[DSPSampleIndex] = *ReadPointer;
    // Keeps the address, not the value: the delay runs first in its loop, and later entries may
    // still write this input slot during the same sample. The next step then reads the finished
    // value. After the last sample of a block the slot must keep its content until the next
    // block's first step.
    ReadPointer = &Inputs[0][DSPSampleIndex];
}

void TDSPOneSampleDelay::SampleStepNoise() {
    OutBuffer[DSPSampleIndex] = *ReadPointer + DenormalNoise[DSPSampleIndex];
    ReadPointer = &Inputs[0][DSPSampleIndex];
}

TSPOneSampleDelay::TSPOneSampleDelay() {
    Caption = "One Sample Delay";
    ShortName = "Z^-1";
    Description = "Delays a signal by one sample . Place in feedback loops between the feedback input and "
                  "corresponding output for one sample feedback .";
    HelpContext = 1148;
    Category = 3;
    SetPorts(1, 1);
    TSPIOPort& in = InputPorts[0];
    in.Name = "In";
    in.Label = "I";
    in.Minimum = -255.0;
    in.Maximum = 255.0;
    TSPIOPort& out = OutputPorts[0];
    out.Name = "Out";
    out.Label = "O";
    out.Description = "input(t-1)";
}

std::unique_ptr<TDSPControl> TSPOneSampleDelay::CreateVoiceObject(int16_t /*Index*/) {
    return std::make_unique<TDSPOneSampleDelay>();
}

void TSPOneSampleDelay::AfterVoices() {
    for (auto& voice : Voices) {
        if (voice) {
            // Each voice starts from the initial value, then UpdateRouting replaces the
            // constructor's default step with the one Mode asks for.
            static_cast<TDSPOneSampleDelay&>(*voice).ResetTo(InitialValue);
        }
    }
    UpdateRouting();
}

void TSPOneSampleDelay::UpdateRouting() {
    for (auto& voice : Voices) {
        if (voice) {
            // Modes 1 to 4 add the noise; 0, negative and higher values do not.
            static_cast<TDSPOneSampleDelay&>(*voice).UseNoise(Mode >= 1 && Mode <= 4);
        }
    }
}

void TSPOneSampleDelay::InitVoiceValues() {
    if (!ResetOnNote) {
        return;
    }
    for (int16_t voice = 0; voice < std::min(NumVoices, kMaxVoices); ++voice) {
        const TSPVoiceRecord& record = VoiceInfo[static_cast<std::size_t>(voice)];
        auto* object = static_cast<TDSPOneSampleDelay*>(VoiceObject(voice));
        // Both conditions are needed, so a voice that is already sounding keeps its delayed
        // sample.
        if (object != nullptr && record.Status == kVoiceNoteOn && record.Flag == 0) {
            object->ResetTo(InitialValue);
        }
    }
}

void TSPOneSampleDelay::SetContext(TDSPContext* Ctx) {
    // The base class takes the context first, so the voice restarts run with it in place.
    TCuSignalProcessor::SetContext(Ctx);
    InitVoiceValues();
}

void TSPOneSampleDelay::TakeChain(TRTProcsList& Chain) {
    auto* object = static_cast<TDSPOneSampleDelay*>(VoiceObject(0));
    if (object == nullptr) {
        return;
    }
    if (Chain.empty()) {
        object->UseBlockDelay();
        return;
    }
    // The list is moved out of the caller's variable, so the count below has to come from the
    // object's own copy. Only voice 0 gets a chain.
    object->Chain = std::move(Chain);
    object->SetChain(static_cast<int16_t>(object->Chain.size()));
}

void TSPOneSampleDelay::SetInitialValue(float Value) {
    InitialValue = Value;
    char text[64];
    // Six significant digits are kept, so 1234567 becomes "1.23457e+06". Running voices keep their
    // sample until they are reset.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(Value));
    InitialValueText = text;
}

// A short list leaves the remaining settings as they were. A changed Mode reaches the voices only
// when UpdateRouting runs.
void TSPOneSampleDelay::SetValues(const std::vector<double>& Values) {
    if (Values.size() > 0) {
        SetInitialValue(static_cast<float>(Values[0]));
    }
    if (Values.size() > 1) {
        ResetOnNote = Values[1] != 0.0;
    }
    if (Values.size() > 2) {
        Mode = static_cast<int16_t>(Values[2]);
    }
}

void TSPOneSampleDelay::SaveNode(TStream& Stream) {
    // LoadNode reads these fields back in the same order: text, flag, mode.
    WriteStr8(Stream, InitialValueText.substr(0, 36));
    WriteUInt8(Stream, ResetOnNote ? 1 : 0);
    WriteInt16(Stream, Mode);
}

void TSPOneSampleDelay::LoadNode(TStream& Stream, const std::string& Version) {
    // Versions are compared as text, which relies on the form digit, dot, two digits. Before 1.63
    // nothing is read and the settings stay; before 1.72 the value is a binary float; later it is
    // text.
    const std::string stored = Version.substr(0, 4);
    if (stored < "1.63") {
        return;
    }
    TDataReader in(Stream);
    if (stored < "1.72") {
        SetInitialValue(in.Float());
    } else {
        const uint8_t length = in.UInt8();
        std::string text(length, '\0');
        // The full stored length is consumed even when over 36 characters are present, otherwise
        // the flag and mode would be read from the wrong position.
        in.Bytes(text.data(), length);
        float value = 0.0f;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        // Text that does not start with a number, or is out of range, gives 0, while the text
        // itself is still kept.
        InitialValue = parsed.ec == std::errc() ? value : 0.0f;
        InitialValueText = text.substr(0, 36);
    }
    ResetOnNote = in.UInt8() != 0;
    Mode = in.Int16();
}

/*
 * Carries blocks of interleaved stereo into and out of a plug-in's node graph. On the way in,
 * ClearSum empties the sum, AddSourceBlock adds the sources one at a time, and SplitChannels then
 * gives the nodes separate left and right blocks. On the way out the block is filled by one of
 * three routes: GatherInputs asks the connected nodes, the process step reads the buffers given to
 * SetInputBuffer, and PullInputValues stores one frame per call. ApplyVolumePan scales that block
 * in place, so it belongs after the filling and once per block. CopyOutput passes the result to
 * the next input sum.
 */
#include "plugin/channel_sums.h"

#include "dsp/signal_constants.h"

#include <algorithm>

TIOChannelSum::TIOChannelSum() {
    ShareContext();
    HasVoiceObjects = false;
}

TInputChannelSum::TInputChannelSum() : SumBuffer(kStereoLength, 0.0), WorkBuffer(kStereoLength, 0.0) {
    Caption = "Stereo Input Channel";
    ShortName = "In";
    Description = "Plugin Stereo Input channel";
    HelpContext = 1198;
    SetPorts(1, 2);
    InputPorts[0].Name = "Audio In";
    InputPorts[0].Label = "In";
    InputPorts[0].Description = "Plugin Stereo Input";
    OutputPorts[0].Name = "Audio Out Left";
    OutputPorts[0].Label = "L";
    OutputPorts[0].Description = "Left Channel Out - The left channel of the plugin input channel";
    OutputPorts[1].Name = "Audio Out Right";
    OutputPorts[1].Label = "R";
    OutputPorts[1].Description = "Right Channel Out - The right channel of the plugin input channel";
    // Comes after SetPorts because the read positions are sized by the number of outputs: two
    // outputs and one voice give two positions.
    SetNumVoices(1);
}

// Keeps both pointers without owning them, so the source and its gain must live until the entry is
// removed. The same pair added twice makes two entries.
bool TInputChannelSum::AddSource(const TOutPutChannelSum* Source, const double* Gain) {
    Sources.push_back({Source, Gain});
    return true;
}

bool TInputChannelSum::RemoveSource(const TOutPutChannelSum* Source, const double* Gain) {
    // The gain is compared by address, not by value, so two links from one source with equal gains
    // stay distinct. Of duplicate entries only the first goes.
    const auto found = std::find_if(Sources.begin(), Sources.end(),
                                    [&](const TSource& s) { return s.Sum == Source && s.Gain == Gain; });
    if (found == Sources.end()) {
        return false;
    }
    Sources.erase(found);
    return true;
}

// AddSourceBlock accumulates, so without this a new block would land on top of the previous one.
void TInputChannelSum::ClearSum() {
    std::fill(SumBuffer.begin(), SumBuffer.end(), 0.0);
}

void TInputChannelSum::AddSourceBlock(int32_t J) {
    const TSource& source = Sources[static_cast<std::size_t>(J)];
    // CopyOutput writes kStereoLength values whatever the block length, hence WorkBuffer's full
    // size; only the context's StereoLength values are then added. J is not checked and must be
    // below NumSources().
    source.Sum->CopyOutput(WorkBuffer.data());
    const double gain = *source.Gain;
    const int32_t count = Context->StereoLength;
    for (int32_t k = 0; k < count; ++k) {
        SumBuffer[static_cast<std::size_t>(k)] += WorkBuffer[static_cast<std::size_t>(k)] * gain;
    }
}

void TInputChannelSum::SplitChannels() {
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        WorkLeft[static_cast<std::size_t>(i)] = SumBuffer[static_cast<std::size_t>(2 * i)];
        WorkRight[static_cast<std::size_t>(i)] = SumBuffer[static_cast<std::size_t>(2 * i + 1)];
    }
}

void TInputChannelSum::GetOutputBlock(const TSPBlockRequest& Request) {
    // Any port but 0 reads the right channel, whose frame 3 is SumBuffer[7].
    const std::size_t channel = Request.Port == 0 ? 0 : 1;
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        Request.Buffer[i] = SumBuffer[2 * static_cast<std::size_t>(i) + channel];
    }
}

bool TInputChannelSum::GetProcessEntry(TRTProcEntry& Entry, int16_t Voice) {
    // The split is the same whatever the voice, so it is entered for voice 0 alone and not
    // repeated.
    if (Voice != 0) {
        return false;
    }
    Entry.Process = [this] { SplitChannels(); };
    return true;
}

bool TInputChannelSum::BuildAudioRoutes(int16_t /*Row*/, bool /*PerVoice*/) {
    // With nothing upstream to ask, being enabled is enough to be reachable.
    Reachable = !Disabled;
    InOrder = Reachable;
    return Reachable;
}

bool TInputChannelSum::BuildEventRoutes(int16_t /*Row*/, bool /*PerVoice*/) {
    Reachable = !Disabled;
    return Reachable;
}

void TInputChannelSum::SetNumVoices(int16_t Count) {
    TIOChannelSum::SetNumVoices(Count);
    // Sends the read positions back to the head of the sum. A count of 0 still keeps one voice's
    // positions, matching the bound in PullInputValues.
    PullPositions.assign(static_cast<std::size_t>(NumOutputs() * std::max<int16_t>(NumVoices, 1)), 0);
}

int32_t TInputChannelSum::PullInputValues(TSPEvent& Event) {
    if (Event.Port < 0 || Event.Port >= NumOutputs() || Event.Voice < 0 ||
        Event.Voice >= std::max<int16_t>(NumVoices, 1)) {
        Event.Value = 0.0;
        return 0;
    }
    // Each pair of voice and output has its own position, so one reader does not advance another.
    // With 44 samples per millisecond a position runs 0, 2, up to 86, and the step to 88 wraps to
    // 0; the port picks left or right within the frame.
    int32_t& position = PullPositions[static_cast<std::size_t>(Event.Voice * NumOutputs() + Event.Port)];
    Event.Value = SumBuffer[static_cast<std::size_t>(position + Event.Port)];
    position += 2;
    if (position >= 2 * Context->SamplesPerMs) {
        position = 0;
    }
    return 0;
}

void TInputChannelSum::DisconnectAll() {
    DisconnectOutputs();
}

TSPBlockProc TInputChannelSum::GetBlockProc() {
    // The function holds a plain pointer to this node and must not be called once the node is
    // gone.
    return [this](TSPEvent& Event) { PullInputValues(Event); };
}

TOutPutChannelSum::TOutPutChannelSum()
    : LeftInput(ZeroSignal), RightInput(ZeroSignal), OutputBuffer(kStereoLength, 0.0),
      LeftWork(kWorkBufferLength, 0.0), RightWork(kWorkBufferLength, 0.0) {
    Caption = "Stereo Output Channel";
    ShortName = "Out";
    Description = "Plugin Stereo Output Channel";
    HelpContext = 1199;
    SetPorts(2, 1);
    InputPorts[0].Name = "Left In";
    InputPorts[0].Label = "L";
    InputPorts[0].Description =
        "Left Channel Input which will become the left channel output of the plugin output channel";
    InputPorts[1].Name = "Right In";
    InputPorts[1].Label = "R";
    InputPorts[1].Description =
        "Right Channel Input which will become the right channel output of the plugin output channel";
    OutputPorts[0].Name = "Audio Out";
    OutputPorts[0].Label = "O";
    OutputPorts[0].Description = "Plugin Stereo Output";
    OutputPorts[0].IsAudio = false;
}

void TOutPutChannelSum::CopyOutput(double* Destination) const {
    std::copy(OutputBuffer.begin(), OutputBuffer.end(), Destination);
}

// At Volume 0.5 and Pan 0 the left factor is 0.5 x 2 x 1 x 2 = 2 and the right one is 0.
void TOutPutChannelSum::ApplyVolumePan() {
    // Volume and pan are both centred at 0.5, where the block passes at unity gain.
    const double left = Volume * 2 * (1 - Pan) * 2;
    const double right = Volume * 2 * Pan * 2;
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        OutputBuffer[2 * static_cast<std::size_t>(i)] *= left;
        OutputBuffer[2 * static_cast<std::size_t>(i) + 1] *= right;
    }
}

void TOutPutChannelSum::Interleave(const double* Left, const double* Right) {
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        OutputBuffer[2 * static_cast<std::size_t>(i)] = Left[i];
        OutputBuffer[2 * static_cast<std::size_t>(i) + 1] = Right[i];
    }
}

bool TOutPutChannelSum::BlockHasSound() const {
    // Looks no further than the current block, since values beyond it may be left from a longer
    // one.
    const auto end = OutputBuffer.begin() + Context->StereoLength;
    return std::any_of(OutputBuffer.begin(), end, [](double v) { return v != 0.0; });
}

bool TOutPutChannelSum::GatherInputs() {
    // Cleared first so that an input not asked below, having no link or several, comes out silent
    // instead of repeating the last block.
    std::fill(LeftWork.begin(), LeftWork.end(), 0.0);
    std::fill(RightWork.begin(), RightWork.end(), 0.0);
    std::vector<double>* work[2] = {&LeftWork, &RightWork};
    for (std::size_t i = 0; i < 2; ++i) {
        const TSPIOPort& input = InputPorts[i];
        if (input.Connections.size() == 1) {
            const TSPConnection& link = input.Connections.front();
            link.Peer->GetOutputBlock({work[i]->data(), link.PeerPort, 0});
        }
    }
    Interleave(LeftWork.data(), RightWork.data());
    return BlockHasSound();
}

bool TOutPutChannelSum::GetProcessEntry(TRTProcEntry& Entry, int16_t /*Voice*/) {
    // The pointers are read when the step runs, not when it is entered, so a later SetInputBuffer
    // takes effect without a new entry.
    Entry.Process = [this] { Interleave(LeftInput, RightInput); };
    return true;
}

bool TOutPutChannelSum::RunProcessList() {
    TSPBase::RunProcessList();
    return BlockHasSound();
}

void TOutPutChannelSum::SetInputBuffer(const double* Buffer, int16_t Port, int16_t Voice) {
    // A null buffer leaves the earlier pointer in place. Buffers are not copied, so they must
    // still hold a whole block when the process step runs.
    if (Voice != 0 || Buffer == nullptr) {
        return;
    }
    if (Port == 0) {
        LeftInput = Buffer;
    } else if (Port == 1) {
        RightInput = Buffer;
    }
}

int32_t TOutPutChannelSum::PullInputValues(TSPEvent& Event) {
    TSPBase::PullInputValues(Event);
    // Keeps the write inside the buffer: position 3 fills values 6 and 7, and the last one allowed
    // ends exactly at kStereoLength - 1.
    if (Event.Position < 0 || Event.Position >= kMaxPaddedLength) {
        return 0;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const double value = InputPorts[i].Value;
        OutputBuffer[2 * static_cast<std::size_t>(Event.Position) + i] = value;
        if (value != 0.0) {
            // Set but not cleared here, so a caller can collect it over a run of positions.
            Event.Active = true;
        }
    }
    return 0;
}

void TOutPutChannelSum::DisconnectAll() {
    DisconnectInputs();
}

int32_t TOutPutChannelSum::HandleRequest(int32_t Code, TSPRequestArgument Argument) {
    const int32_t answer = TIOChannelSum::HandleRequest(Code, Argument);
    // Back to silence after the base has answered, so the process step no longer reads buffers
    // handed over earlier.
    if (Code == 27) {
        LeftInput = ZeroSignal;
        RightInput = ZeroSignal;
    }
    return answer;
}

bool TOutPutChannelSum::VoiceKindQuery(int32_t Index) {
    return Index >= 0 && Index < NumInputs() && Reachable;
}

TSPBase* TOutPutChannelSum::FindRouteTarget(int16_t Input, int16_t /*Voice*/) {
    return VoiceKindQuery(Input) ? this : nullptr;
}

void TOutPutChannelSum::SelectBlockProc() {
    // Marked is looked at here, not at each pull, so the choice must be made again when Marked
    // changes.
    if (Marked) {
        BlockProc = [this](TSPEvent& Event) { GetOutputValue(Event); };
    } else {
        BlockProc = [this](TSPEvent& Event) { ProcessBlockHook(Event); };
    }
}

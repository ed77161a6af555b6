/*
 * Runs one processing object per voice for a graph node: by whole blocks, sample by sample, or
 * when an event arrives. Route or event values go into the object's input, the object's procedure
 * runs, and OutBuffer or Output is handed on. When blocks or values are pulled, CounterB decides
 * whether a new result is due or the last one is repeated. SampleCounter tells SetInputValue which
 * sample of the input block a value belongs to. Until SetNumVoices has built the objects, blocks
 * come from the base class and values read as 0.
 */
#include "plugin/cu_signal_processor.h"

#include "base/message_boxes.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Runs one of the object's procedures. Not written as (object->*object->Proc)(): GCC 12 with
// -fsanitize=undefined loads the object pointer only on the virtual branch of that call, so a
// procedure that is not virtual (the one-sample delay's runners) was called on a stray pointer.
void Run(TDSPControl* Object, TDSPControl::TDSPMethod Procedure) {
    std::invoke(Procedure, Object);
}

} // namespace

TCuSignalProcessor::TCuSignalProcessor() {
    // GroupChains casts a node to this class on the strength of this flag, so it may be set only
    // on nodes that really are of this class.
    IsProcessor = true;
    ShareContext();
}

TCuSignalProcessor::~TCuSignalProcessor() {
    // The links point at the objects' buffers: drop them before the objects go.
    DisconnectAll();
}

TDSPControl* TCuSignalProcessor::VoiceObject(int16_t Voice) const {
    // Voice is checked against both NumVoices and the array size. Inside that range the slot is
    // still empty when CreateVoiceObject returned nothing, so callers test for null.
    if (Voice < 0 || Voice >= std::min(NumVoices, kMaxVoices)) {
        return nullptr;
    }
    return Voices[static_cast<std::size_t>(Voice)].get();
}

// Mono timing needs a length above 0 on voice 0 and on no other voice. Lengths of 4, 0, 0 are mono
// subsampled, 1, 0, 0 mono per sample and 4, 4, 0 polyphonic subsampled; all zeros end up as
// polyphonic per sample.
bool TCuSignalProcessor::IsMonoTimed() const {
    if (!Voices[0] || Voices[0]->CounterBLength <= 0) {
        return false;
    }
    return std::none_of(Voices.begin() + 1, Voices.end(),
                        [](const auto& voice) { return voice && voice->CounterBLength > 0; });
}

bool TCuSignalProcessor::IsMonoSubsampled() const {
    return IsMonoTimed() && Voices[0]->CounterBLength > 1;
}

bool TCuSignalProcessor::IsMonoPerSample() const {
    return IsMonoTimed() && Voices[0]->CounterBLength == 1;
}

bool TCuSignalProcessor::IsPolySubsampled() const {
    return !IsMonoTimed() && std::any_of(Voices.begin(), Voices.end(), [](const auto& voice) {
        return voice && voice->CounterBLength > 1;
    });
}

bool TCuSignalProcessor::IsPolyPerSample() const {
    return !IsMonoTimed() && !IsPolySubsampled();
}

void TCuSignalProcessor::SetNumVoices(int16_t Count) {
    Count = std::clamp<int16_t>(Count, 0, kMaxVoices);
    TSPBase::SetNumVoices(Count);
    if (!HasVoiceObjects) {
        return;
    }
    // The old objects all go before new ones are made, so pointers taken from VoiceObject or
    // GetOutputBuffer, and process entries that captured an object, must not be used after this
    // call.
    for (auto& voice : Voices) {
        voice.reset();
    }
    for (int16_t i = 0; i < Count; ++i) {
        auto object = CreateVoiceObject(i);
        if (object) {
            object->SetBuffered(true);
            object->SetContext(Context);
        }
        Voices[static_cast<std::size_t>(i)] = std::move(object);
    }
    CurrentVoice = Voices[0].get();
    AfterVoices();
}

void TCuSignalProcessor::SetContext(TDSPContext* Ctx) {
    TSPBase::SetContext(Ctx);
    for (auto& voice : Voices) {
        if (voice) {
            voice->SetContext(Context);
        }
    }
}

void TCuSignalProcessor::GetOutputBlock(const TSPBlockRequest& Request) {
    ComputeBlock(Request, false);
}

void TCuSignalProcessor::GetVoiceBlock(const TSPBlockRequest& Request) {
    ComputeBlock(Request, true);
}

void TCuSignalProcessor::ComputeBlock(const TSPBlockRequest& Request, bool PerSample) {
    TDSPControl* object = VoiceObject(Request.Voice);
    if (object == nullptr) {
        TSPBase::GetOutputBlock(Request);
        return;
    }
    // Only a due object computes. Otherwise the copy below repeats what OutBuffer holds from the
    // last computation, and the counter still moves on.
    if (object->CounterB == 0) {
        CurrentVoice = object;
        DeliverBlockRoutes(object, Request.Voice);
        if (PerSample) {
            // The member SampleCounter is the loop variable because SetInputValue reads it to
            // place each pulled value at the sample about to be computed.
            for (SampleCounter = 0; SampleCounter < Context->BlockLength; ++SampleCounter) {
                for (const TSPEventRoute& route : SampleRoutes) {
                    EventScratch = {0.0, Request.Voice, route.Port, SampleCounter, false};
                    route.Source->PullInputValues(EventScratch);
                    SetInputValue(route.Input, Request.Voice, EventScratch.Value);
                }
                object->ProcessInputAt(SampleCounter);
                // ProcessInputAt leaves its result in Output only; the block is what is asked.
                object->OutBuffer[SampleCounter] = object->Output;
            }
        } else {
            Run(object, object->ProcessBlockProc);
        }
    }
    object->StepCounterB();
    std::memcpy(Request.Buffer, object->OutBuffer, static_cast<std::size_t>(Context->PaddedBytes));
}

void TCuSignalProcessor::DeliverBlockRoutes(TDSPControl* Object, int16_t Voice) {
    for (const TSPEventRoute& route : BlockRoutes) {
        EventScratch = {0.0, Voice, route.Port, 0, false};
        route.Source->PullInputValues(EventScratch);
        // The override would also write input 0 at whatever sample SampleCounter was left on. The
        // base call avoids that, and FillInput then sets the whole input block.
        TSPBase::SetInputValue(route.Input, Voice, EventScratch.Value);
        if (route.Input == 0) {
            Object->FillInput(EventScratch.Value);
        }
    }
}

void TCuSignalProcessor::SetInputValue(int16_t Input, int16_t Voice, double Value) {
    TSPBase::SetInputValue(Input, Voice, Value);
    TDSPControl* object = VoiceObject(ClampVoice(Voice));
    if (Input == 0 && object != nullptr) {
        object->SetInputAt(Value, SampleCounter);
    }
}

// With PerVoice and 4 voices, voice 3 stays 3 while 4 and -1 become 0; without PerVoice every
// voice becomes 0.
int16_t TCuSignalProcessor::ClampVoice(int16_t Voice) const {
    return PerVoice && Voice >= 0 && Voice < NumVoices ? Voice : 0;
}

void TCuSignalProcessor::GetOutputValue(TSPEvent& Event) {
    const TDSPControl* object = VoiceObject(ClampVoice(Event.Voice));
    Event.Value = object != nullptr ? object->Output : 0.0;
}

int32_t TCuSignalProcessor::PullInputValues(TSPEvent& Event) {
    TDSPControl* object = VoiceObject(ClampVoice(Event.Voice));
    if (object == nullptr) {
        Event.Value = 0.0;
        return 0;
    }
    CurrentVoice = object;
    // An object that is not due answers with its last Output, and only its counter moves. When it
    // is due, the position is held inside the block because SetInputValue uses it as the sample to
    // write: with 64 samples, 70 becomes 63.
    if (object->CounterB == 0) {
        SampleCounter = std::clamp(Event.Position, 0, Context->BlockLength - 1);
        DispatchEvents(Event);
        object->ProcessSample();
    }
    Event.Value = object->Output;
    object->StepCounterB();
    return object->CounterB;
}

void TCuSignalProcessor::ReceiveEvent(const TSPEvent& Event) {
    if (InOrder || !Reachable) {
        return;
    }
    TSPBase::ReceiveEvent(Event);
    TDSPControl* object = VoiceObject(ClampVoice(Event.Voice));
    if (object == nullptr) {
        return;
    }
    if (Event.Port == 0) {
        object->FillInput(Event.Value);
    }
    // The new value is in place before the coefficients and the block are computed, so the Output
    // sent on reflects this event.
    object->UpdateCoefficients();
    Run(object, object->ProcessBlockProc);
    TSPEvent sent{object->Output, Event.Voice};
    SendVoiceEvent(sent, 0);
}

void TCuSignalProcessor::InitVoiceValues() {
    if (InOrder || !HasVoiceObjects) {
        return;
    }
    for (int16_t voice = 0; voice < std::min(NumVoices, kMaxVoices); ++voice) {
        TDSPControl* object = VoiceObject(voice);
        if (object == nullptr) {
            continue;
        }
        // Each voice runs once without an event, so the routes of output 0 get a starting value.
        Run(object, object->ProcessBlockProc);
        TSPEvent sent{object->Output, voice};
        SendVoiceEvent(sent, 0);
    }
}

void TCuSignalProcessor::UpdateRouting() {
    const bool input0 = IsInputLive(0) && !IsInputRouted(0);
    const bool input1 = IsInputLive(1) && !IsInputRouted(1);
    const bool output0 = IsOutputLive(0) && OutputPorts[0].RouteCount == 1;
    for (auto& voice : Voices) {
        if (voice) {
            voice->Input0Unrouted = input0;
            voice->Input1Unrouted = input1;
            voice->Output0SingleRoute = output0;
        }
    }
}

void TCuSignalProcessor::LinkInputRoute(int16_t Input, TSPBase* /*Peer*/) {
    // Each call links one route, the first of this input not yet linked. Two links to the same
    // input therefore need two calls, and a call with no unlinked route left does nothing.
    const auto route = std::find_if(EventRoutes.begin(), EventRoutes.end(),
                                    [&](const TSPEventRoute& r) { return r.Input == Input && !r.Linked; });
    if (route == EventRoutes.end()) {
        return;
    }
    route->Linked = true;
    InputPorts[static_cast<std::size_t>(Input)].SourceMarked = true;
}

void TCuSignalProcessor::MarkFeedback(int16_t Input) {
    if (Input < 0 || Input >= NumInputs()) {
        ShowError("Error marking feedback connection \r\nCaption : " + ShortName + "\r\n" +
                  "Description : " + Description);
        return;
    }
    InputPorts[static_cast<std::size_t>(Input)].FeedbackInput = true;
}

double* TCuSignalProcessor::GetOutputBuffer(int16_t Channel, int16_t Voice) {
    if (!HasVoiceObjects) {
        return TSPBase::GetOutputBuffer(Channel, Voice);
    }
    TDSPControl* object = VoiceObject(PerVoice ? Voice : 0);
    return object != nullptr ? object->OutBuffer : nullptr;
}

void TCuSignalProcessor::SetInputBuffer(const double* Buffer, int16_t Port, int16_t Voice) {
    TDSPControl* object = VoiceObject(Voice);
    if (object != nullptr && Buffer != nullptr && Port >= 0 && Port < TDSPControl::kInputCount) {
        // Only the pointer is stored, so the buffer must outlive the link.
        object->Inputs[Port] = Buffer;
    }
}

bool TCuSignalProcessor::GetProcessEntry(TRTProcEntry& Entry, int16_t Voice) {
    TDSPControl* object = VoiceObject(Voice);
    if (object == nullptr) {
        return false;
    }
    // The procedure is read at each call: a one-sample delay changes it when it takes its chain.
    Entry.Process = [object] { Run(object, object->ProcessBlockProc); };
    return true;
}

bool TCuSignalProcessor::GetSampleProcessEntry(TRTProcEntry& Entry, int16_t Voice) {
    TDSPControl* object = VoiceObject(Voice);
    if (object == nullptr) {
        return false;
    }
    Entry.Process = [object] { Run(object, object->ProcessSampleProc); };
    return true;
}

int32_t TCuSignalProcessor::HandleRequest(int32_t Code, TSPRequestArgument Argument) {
    if (Code == 11) {
        // The request is answered with 1 even when the argument holds no context or a null one;
        // the current context then stays.
        if (TDSPContext* const* context = std::get_if<TDSPContext*>(&Argument); context && *context) {
            SetContext(*context);
        }
        return 1;
    }
    if (Code == 14) {
        PortsChanged();
        return 1;
    }
    if (Code == 13) {
        if (OwnerVoices != nullptr) {
            // This is a copy, so later changes in the owner's records show only after another
            // request 13.
            VoiceInfo = *OwnerVoices;
        }
        return 1;
    }
    if (Code == 30) {
        for (auto& voice : Voices) {
            if (voice) {
                // With both lengths 0 no voice divides its rate, so IsMonoTimed turns false and
                // IsPolyPerSample true until lengths are set again.
                voice->CounterALength = 0;
                voice->CounterBLength = 0;
            }
        }
        return 1;
    }
    return TSPBase::HandleRequest(Code, Argument);
}

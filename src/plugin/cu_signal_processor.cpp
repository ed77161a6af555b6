#include "plugin/cu_signal_processor.h"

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
    IsProcessor = true;
    ShareContext();
}

TCuSignalProcessor::~TCuSignalProcessor() {
    // The links point at the objects' buffers: drop them before the objects go.
    DisconnectAll();
}

TDSPControl* TCuSignalProcessor::VoiceObject(int16_t Voice) const {
    if (Voice < 0 || Voice >= std::min(NumVoices, kMaxVoices)) {
        return nullptr;
    }
    return Voices[static_cast<std::size_t>(Voice)].get();
}

void TCuSignalProcessor::SetNumVoices(int16_t Count) {
    Count = std::clamp<int16_t>(Count, 0, kMaxVoices);
    TSPBase::SetNumVoices(Count);
    if (!HasVoiceObjects) {
        return;
    }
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
    TDSPControl* object = VoiceObject(Request.Voice);
    if (object == nullptr) {
        TSPBase::GetOutputBlock(Request);
        return;
    }
    if (object->CounterB == 0) {
        Run(object, object->ProcessBlockProc);
    }
    object->StepCounterB();
    std::memcpy(Request.Buffer, object->OutBuffer, static_cast<std::size_t>(Context->PaddedBytes));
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

int32_t TCuSignalProcessor::HandleRequest(int32_t Code, int32_t Argument) {
    if (Code == 30) {
        for (auto& voice : Voices) {
            if (voice) {
                voice->CounterALength = 0;
                voice->CounterBLength = 0;
            }
        }
        return 1;
    }
    return TSPBase::HandleRequest(Code, Argument);
}

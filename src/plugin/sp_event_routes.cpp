#include "plugin/sp_base.h"

#include <algorithm>

// The event side of a graph node: the routes through which its inputs pull control values from
// their sources, and the propagation that finds the routes an event loop closes through.

void TSPBase::GetVoiceBlock(const TSPBlockRequest& Request) {
    std::fill_n(Request.Buffer, Context->PaddedLength, 0.0);
}

void TSPBase::SetInputValue(int16_t Input, int16_t /*Voice*/, double Value) {
    if (Input >= 0 && Input < NumInputs()) {
        InputPorts[static_cast<std::size_t>(Input)].Value = Value;
    }
}

void TSPBase::GetOutputValue(TSPEvent& Event) {
    Event.Value = 0.0;
}

int32_t TSPBase::PullInputValues(TSPEvent& Event) {
    for (TSPIOPort& input : InputPorts) {
        input.Value = 0.0;
        if (input.Connections.size() == 1) {
            const TSPConnection& link = input.Connections.front();
            TSPEvent asked{0.0, Event.Voice, link.PeerPort, Event.Position, false};
            link.Peer->GetOutputValue(asked);
            input.Value = asked.Value;
        }
    }
    return 0;
}

void TSPBase::DispatchEvents(TSPEvent& Event) {
    for (const TSPEventRoute& route : EventRoutes) {
        EventScratch = {0.0, Event.Voice, route.Port, Event.Position, false};
        route.Source->PullInputValues(EventScratch);
        SetInputValue(route.Input, Event.Voice, EventScratch.Value);
    }
}

bool TSPBase::BuildEventRoutes(int16_t /*Row*/, bool PerVoiceWalk) {
    return WalkRoutes(true, PerVoiceWalk);
}

void TSPBase::ClearEventRoutes() {
    EventRoutes.clear();
    SampleRoutes.clear();
    BlockRoutes.clear();
}

void TSPBase::SplitEventRoutes() {
    SampleRoutes.clear();
    BlockRoutes.clear();
    for (const TSPEventRoute& route : EventRoutes) {
        (route.Marked && !SplitAllEvents ? SampleRoutes : BlockRoutes).push_back(route);
    }
}

TSPBase* TSPBase::AcceptsVoiceIn(int16_t Voice) {
    return AcceptsVoiceOut(Voice);
}

bool TSPBase::PropagateEventsDown(int16_t Input, int16_t /*Port*/, TSPBase* Caller) {
    if (Busy) {
        // The walk came back round a loop: the caller's input closes it.
        Marked = true;
        if (Caller != nullptr) {
            Caller->MarkFeedback(Input);
        }
        return true;
    }
    bool any = false;
    for (int16_t i = 0; i < NumInputs(); ++i) {
        const TSPIOPort& input = InputPorts[static_cast<std::size_t>(i)];
        if (!input.Live || input.Connections.empty() || input.Connections.front().WalkSource == nullptr) {
            continue;
        }
        const TSPConnection& link = input.Connections.front();
        Busy = true;
        any = link.WalkSource->PropagateEventsDown(i, link.WalkRow, this) || any;
        Busy = false;
    }
    // The loop starts here: the nodes that reached this one are not on it.
    return any && !Marked;
}

bool TSPBase::PropagateEventsUp(int16_t Input, int16_t /*Port*/, TSPBase* Caller) {
    if (Busy) {
        Marked = true;
        if (Caller != nullptr) {
            Caller->LinkInputRoute(Input, this);
        }
        return true;
    }
    bool any = false;
    for (auto route = EventRoutes.rbegin(); route != EventRoutes.rend(); ++route) {
        TSPBase* source = route->Source->GetEnabledNode();
        if (source == nullptr) {
            continue;
        }
        Busy = true;
        const bool loop = source->PropagateEventsUp(route->Input, route->Port, this);
        Busy = false;
        if (loop) {
            route->Marked = true;
            any = true;
        }
    }
    return any;
}

void TSPBase::MarkFeedback(int16_t /*Input*/) {}

void TSPBase::LinkInputRoute(int16_t /*Input*/, TSPBase* /*Peer*/) {}

void TSPBase::InitVoiceValues() {}

void TSPBase::UpdateRouting() {}

void TSPBase::GroupChains(TRTProcsList& /*List*/, int16_t /*Voice*/, bool /*Final*/) {}

void TSPBase::PrepareOrderWalk() {
    UpdateRouting();
    OrderCells.clear();
    FeedbackCells.clear();
    NewWalk();
    if (FeedbackSeen) {
        // No node stands above the graph as its root: the trace starts at the node that saw the
        // loop, whose counter keeps it from answering for itself at once.
        int32_t counter = 0;
        TraceEventSources(this, counter);
    }
}

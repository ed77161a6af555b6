/*
 * Keeps a graph of nodes joined port to port and works out who feeds whom, in what order the nodes
 * run and which of them form loops. WalkRoutes goes from a consumer back to its sources and sets
 * the route flags; CollectProcessOrder and FindFeedbackPath follow those flags, and
 * BuildProcessOrder turns their lists into ProcessList, which RunProcessList calls. A new build
 * needs ResetWalk first, since a finished route walk answers from its stored result. Control
 * events go the other way, from OutputRoutes into the Value of a target's input.
 */
#include "plugin/sp_base.h"

#include <algorithm>

namespace {

// The generation of the walk in progress; a visit cell counted in another one counts as new.
int32_t gWalkGeneration = 0;

// Adds the node's entry unless the node has one already.
void AppendOnce(TRTProcsList& List, TRTProcEntry Entry) {
    const auto same = [&](const TRTProcEntry& e) { return e.Node == Entry.Node; };
    if (std::none_of(List.begin(), List.end(), same)) {
        List.push_back(std::move(Entry));
    }
}

// Lets the first processor of List fuse what runs of its entries can run as one.
void GroupChainsOf(TRTProcsList& List, bool Final) {
    const auto processor =
        std::find_if(List.begin(), List.end(), [](const TRTProcEntry& e) { return e.Node->IsProcessor; });
    if (processor != List.end()) {
        processor->Node->GroupChains(List, 0, Final);
    }
}

} // namespace

void TSPIOPort::ClearWalkFlags() {
    Routed = SourceMarked = TargetMarked = Live = InOrder = UpstreamMarked = false;
}

TSPBase::TSPBase() = default;

TSPBase::~TSPBase() {
    // Within a destructor virtual calls end at this class, so a derived DisconnectAll no longer
    // runs here. The links must go now, as the peers hold bare pointers to this node.
    DisconnectAll();
}

void TSPBase::NewWalk() {
    ++gWalkGeneration;
}

void TSPBase::SetPorts(int16_t Inputs, int16_t Outputs) {
    FreePorts();
    InputPorts.resize(static_cast<std::size_t>(std::max<int16_t>(Inputs, 0)));
    for (TSPIOPort& port : InputPorts) {
        port.IsInput = true;
    }
    OutputPorts.resize(static_cast<std::size_t>(std::max<int16_t>(Outputs, 0)));
    for (TSPIOPort& port : OutputPorts) {
        port.IsAudio = true;
    }
}

void TSPBase::FreePorts() {
    DisconnectAll();
    InputPorts.clear();
    OutputPorts.clear();
}

bool TSPBase::ConnectInput(int16_t Input, int16_t Output, TSPBase* Source) {
    if (Input < 0 || Input >= NumInputs() || Source == nullptr) {
        return false;
    }
    // The old link goes before the new one is tried, so a refused output leaves the input
    // unconnected.
    DisconnectInput(Input);
    if (!Source->AddOutputLink(Input, Output, this)) {
        return false;
    }
    TSPIOPort& port = InputPorts[static_cast<std::size_t>(Input)];
    // Both ends now hold a record: with output 1 of A joined to input 0 of B, A's output 1 stores
    // B and 0, and B's input 0 stores A and 1. The walk fields start at the direct peer.
    port.Connections.push_back({Source, Output, Output, Source, Output});
    port.Routed = true;
    return true;
}

bool TSPBase::AddOutputLink(int16_t Input, int16_t Output, TSPBase* Target) {
    if (Output < 0 || Output >= NumOutputs()) {
        return false;
    }
    OutputPorts[static_cast<std::size_t>(Output)].Connections.push_back(
        {Target, Input, Input, Target, Input});
    return true;
}

namespace {

bool RemoveLink(std::vector<TSPIOPort>& Ports, int16_t Index, int16_t PeerPort, const TSPBase* Peer) {
    if (Index < 0 || Index >= static_cast<int16_t>(Ports.size())) {
        return false;
    }
    auto& links = Ports[static_cast<std::size_t>(Index)].Connections;
    const auto found = std::find_if(links.begin(), links.end(), [&](const TSPConnection& c) {
        return c.Peer == Peer && c.PeerPort == PeerPort;
    });
    if (found == links.end()) {
        return false;
    }
    links.erase(found);
    return true;
}

} // namespace

bool TSPBase::RemoveInputLink(int16_t Index, int16_t PeerPort, TSPBase* Peer) {
    return RemoveLink(InputPorts, Index, PeerPort, Peer);
}

bool TSPBase::RemoveOutputLink(int16_t Index, int16_t PeerPort, TSPBase* Peer) {
    // An event route over the link goes with it: its target may be on its way out.
    std::erase_if(OutputRoutes, [&](const TSPOutputRoute& r) {
        return r.Output == Index && r.Target == Peer && r.TargetInput == PeerPort;
    });
    return RemoveLink(OutputPorts, Index, PeerPort, Peer);
}

void TSPBase::DisconnectInput(int16_t Input) {
    if (Input < 0 || Input >= NumInputs()) {
        return;
    }
    auto& links = InputPorts[static_cast<std::size_t>(Input)].Connections;
    // The peer erases its own record while this list is being walked, so it must leave this list
    // alone; the list is emptied once all peers are done.
    for (const TSPConnection& link : links) {
        link.Peer->RemoveOutputLink(link.PeerPort, Input, this);
    }
    links.clear();
    InputPorts[static_cast<std::size_t>(Input)].Routed = false;
}

void TSPBase::DisconnectAll() {
    DisconnectInputs();
    DisconnectOutputs();
}

void TSPBase::DisconnectInputs() {
    for (int16_t i = 0; i < NumInputs(); ++i) {
        DisconnectInput(i);
    }
}

void TSPBase::DisconnectOutputs() {
    for (int16_t o = 0; o < NumOutputs(); ++o) {
        auto& links = OutputPorts[static_cast<std::size_t>(o)].Connections;
        for (const TSPConnection& link : links) {
            link.Peer->RemoveInputLink(link.PeerPort, o, this);
        }
        links.clear();
    }
}

int32_t TSPBase::HandleRequest(int32_t Code, TSPRequestArgument Argument) {
    const int32_t* number = std::get_if<int32_t>(&Argument);
    const int32_t value = number != nullptr ? *number : 0;
    switch (Code) {
    case 4:
        DisconnectAll();
        break;
    case 15:
        SetNumVoices(static_cast<int16_t>(value));
        break;
    case 18:
        Busy = false;
        break;
    case 19:
        BuildOutputRoutes();
        break;
    case 20:
        BuildEventRoutes(0, PerVoice);
        break;
    case 24:
        InitVoiceValues();
        break;
    case 25:
        return VoiceKindQuery(value) ? 1 : 0;
    case 26:
        ClearDeadInputs();
        break;
    case 27:
        ResetWalk();
        break;
    case 31:
        SplitEventRoutes();
        break;
    case 32:
        SplitAllEvents = value != 0;
        break;
    case 33:
        FirstFlag = value != 0;
        break;
    case 34:
        PrepareOrderWalk();
        break;
    default:
        break;
    }
    return 1;
}

void TSPBase::GetOutputBlock(const TSPBlockRequest& Request) {
    std::fill_n(Request.Buffer, Context->PaddedLength, 0.0);
}

double* TSPBase::GetOutputBuffer(int16_t Channel, int16_t /*Voice*/) {
    if (Channel == 0 && !WorkLeft.empty()) {
        return WorkLeft.data();
    }
    if (Channel == 1 && !WorkRight.empty()) {
        return WorkRight.data();
    }
    return nullptr;
}

void TSPBase::SetInputBuffer(const double* /*Buffer*/, int16_t /*Port*/, int16_t /*Voice*/) {}

void TSPBase::SetNumVoices(int16_t Count) {
    NumVoices = std::max<int16_t>(Count, 0);
    // The ports must be set before this, as the second buffer depends on the number of outputs.
    // Calling it again also clears what the buffers held.
    if (!HasVoiceObjects) {
        WorkLeft.assign(kWorkBufferLength, 0.0);
        if (NumOutputs() >= 2) {
            WorkRight.assign(kWorkBufferLength, 0.0);
        }
    }
}

void TSPBase::ClearOutputRoutes() {
    OutputRoutes.clear();
}

// Runs after the route walks, as it asks for their results: Reachable and Routed of the targets.
void TSPBase::BuildOutputRoutes() {
    ClearOutputRoutes();
    for (int16_t o = 0; o < NumOutputs(); ++o) {
        const TSPIOPort& output = OutputPorts[static_cast<std::size_t>(o)];
        if (output.Disabled) {
            continue;
        }
        for (const TSPConnection& link : output.Connections) {
            TSPBase* target = link.Peer;
            if (target->Reachable && !target->InputPorts[static_cast<std::size_t>(link.PeerPort)].Disabled &&
                !target->IsInputRouted(link.PeerPort)) {
                OutputRoutes.push_back({target, o, link.PeerPort});
            }
        }
    }
}

// Event.Port is rewritten for each target, so the caller gets the event back with the last
// target's input in it.
void TSPBase::SendVoiceEvent(TSPEvent& Event, int16_t Output) {
    for (const TSPOutputRoute& route : OutputRoutes) {
        if (route.Output == Output) {
            Event.Port = route.TargetInput;
            route.Target->ReceiveEvent(Event);
        }
    }
}

void TSPBase::SendEventAllVoices(TSPEvent& Event, int16_t Output) {
    // A node with 0 voices still sends once, as voice 0.
    for (int16_t voice = 0; voice < std::max<int16_t>(NumVoices, 1); ++voice) {
        Event.Voice = voice;
        SendVoiceEvent(Event, Output);
    }
}

// The base keeps one value per input whatever the voice, so after SendEventAllVoices the last
// voice's value stands.
void TSPBase::ReceiveEvent(const TSPEvent& Event) {
    if (Event.Port >= 0 && Event.Port < NumInputs()) {
        InputPorts[static_cast<std::size_t>(Event.Port)].Value = Event.Value;
    }
}

void TSPBase::ClearInputValue(int16_t Input) {
    if (Input >= 0 && Input < NumInputs()) {
        InputPorts[static_cast<std::size_t>(Input)].Value = 0.0;
    }
}

void TSPBase::ClearDeadInputs() {
    for (int16_t i = 0; i < NumInputs(); ++i) {
        const TSPIOPort& input = InputPorts[static_cast<std::size_t>(i)];
        // The inner test runs only when there is a connection, as front() of an empty list is
        // undefined. ConnectInput leaves one link per input, so the first is the one to ask.
        const bool delivers = !input.Connections.empty() && !input.Disabled && [&] {
            const TSPConnection& link = input.Connections.front();
            return link.Peer->Reachable &&
                   !link.Peer->OutputPorts[static_cast<std::size_t>(link.PeerPort)].Disabled;
        }();
        if (!delivers) {
            ClearInputValue(i);
        }
    }
}

// The table holds one row of voices for each output: with 2 outputs and 4 voices, row 1 and voice
// 2 give cell 6 of 8. When either number changes the table is made anew and forgets its results.
TSPBase::TVisitCell& TSPBase::Cell(std::vector<TVisitCell>& Table, int16_t Row, int16_t Voice) {
    const std::size_t voices = static_cast<std::size_t>(std::max<int16_t>(NumVoices, 1));
    const std::size_t rows = static_cast<std::size_t>(std::max<int16_t>(NumOutputs(), 1));
    if (Table.size() != rows * voices) {
        Table.assign(rows * voices, TVisitCell{});
    }
    const auto row = static_cast<std::size_t>(std::clamp<int16_t>(Row, 0, static_cast<int16_t>(rows - 1)));
    return Table[row * voices + static_cast<std::size_t>(Voice)];
}

// Voice is a number of voices here, not an index: a consumer with 4 voices gets null from a node
// with 1, and WalkRoutes then leaves that input without a route.
TSPBase* TSPBase::AcceptsVoiceOut(int16_t Voice) {
    if (Voice > std::max<int16_t>(NumVoices, 1)) {
        return nullptr;
    }
    return this;
}

TSPBase* TSPBase::FindRouteTarget(int16_t Input, int16_t Voice) {
    if (Input < 0 || Input >= NumInputs() || Voice < 0 || Voice >= std::max<int16_t>(NumVoices, 1)) {
        return nullptr;
    }
    return this;
}

TSPBase* TSPBase::GetEnabledNode() {
    return Reachable ? this : nullptr;
}

TSPBase* TSPBase::GetEnabledSource() {
    return Reachable ? this : nullptr;
}

bool TSPBase::BuildAudioRoutes(int16_t /*Row*/, bool PerVoiceWalk) {
    return WalkRoutes(false, PerVoiceWalk);
}

// Goes depth first from the consumer to its sources: each enabled input has the source behind it
// walk first, and becomes routed when that source answers true. The answer is true when some input
// was routed, so a node without inputs answers false here, and one that makes a signal of its own
// has to override the walk.
bool TSPBase::WalkRoutes(bool Events, bool PerVoiceWalk) {
    if (Busy) {
        // Entered again through a loop.
        FeedbackSeen = true;
        // PerVoice holds the mode of the first entry. A per-voice walk that comes back into a node
        // entered otherwise sets VoiceLoop, and FindFeedbackPath then takes the node as part of a
        // loop without looking further.
        if (PerVoiceWalk && !PerVoice) {
            VoiceLoop = true;
        }
        return true;
    }
    if (Disabled) {
        Reachable = false;
        return false;
    }
    bool& walked = Events ? EventWalked : AudioWalked;
    bool& result = Events ? EventResult : AudioResult;
    if (walked) {
        return result;
    }
    walked = true;
    Reachable = true;
    InOrder = false;
    Marked = false;
    PerVoice = PerVoiceWalk;
    if (Events) {
        ClearEventRoutes();
    }
    for (TSPIOPort& input : InputPorts) {
        input.ClearWalkFlags();
        if (!input.Connections.empty()) {
            // Back to the direct peer first: an earlier walk may have stored another node here,
            // and the later walks follow WalkSource without testing it for null.
            TSPConnection& first = input.Connections.front();
            first.WalkSource = first.Peer;
            first.WalkRow = first.PeerPort;
        }
    }
    bool any = false;
    for (int16_t i = 0; i < NumInputs(); ++i) {
        TSPIOPort& input = InputPorts[static_cast<std::size_t>(i)];
        if (input.Disabled || input.Connections.empty()) {
            continue;
        }
        TSPConnection& link = input.Connections.front();
        const int16_t port = link.PeerPort;
        if (link.Peer->OutputPorts[static_cast<std::size_t>(port)].Disabled) {
            continue;
        }
        TSPBase* source =
            Events ? link.Peer->AcceptsVoiceIn(NumVoices) : link.Peer->AcceptsVoiceOut(NumVoices);
        if (source == nullptr) {
            continue;
        }
        link.WalkSource = source;
        link.WalkRow = port;
        input.Live = true;
        input.InOrder = true;
        // Busy covers the call into the source, so a loop that leads back here is met by the test
        // at the top and counts as a route instead of recursing for ever.
        Busy = true;
        const bool routed =
            Events ? source->BuildEventRoutes(port, PerVoice) : source->BuildAudioRoutes(port, PerVoice);
        Busy = false;
        if (routed) {
            input.Routed = true;
            input.UpstreamMarked = true;
            ++source->OutputPorts[static_cast<std::size_t>(port)].RouteCount;
            link.Peer->MarkUpstream(this, port);
            InOrder = true;
            link.ResolvedPort = port;
            if (Events) {
                EventRoutes.push_back({source, i, link.PeerPort, port});
            } else {
                // The buffer is that of voice 0 and is taken once, at build time, so the source
                // must have its buffers before this walk.
                SetInputBuffer(source->GetOutputBuffer(port, 0), i, 0);
            }
            any = true;
        }
    }
    result = any;
    return any;
}

// Marks the inputs on the ways back from here. It ends at Node, at a node still in progress and at
// inputs already marked, so a loop comes to an end.
void TSPBase::MarkUpstream(TSPBase* Node, int16_t /*Port*/) {
    if (Node == this || Busy) {
        return;
    }
    Busy = true;
    for (TSPIOPort& input : InputPorts) {
        if (!input.Connections.empty() && !input.UpstreamMarked) {
            input.UpstreamMarked = true;
            input.Connections.front().Peer->MarkUpstream(Node, input.Connections.front().PeerPort);
        }
    }
    Busy = false;
}

// With D feeding A and A feeding D, a walk for D from D starts at Counter 0 and passes on; A is
// reached at 1 and D again at 2, which answers true and marks the input of A, then that of D.
// Target is tested before Busy because D is busy by then.
bool TSPBase::TraceEventSources(TSPBase* Target, int32_t& Counter) {
    if (this == Target && Counter > 0) {
        return true;
    }
    if (Busy) {
        return false;
    }
    ++Counter;
    bool any = false;
    for (TSPIOPort& input : InputPorts) {
        if (!input.InOrder || input.Connections.empty()) {
            continue;
        }
        Busy = true;
        const bool reached = input.Connections.front().WalkSource->TraceEventSources(Target, Counter);
        Busy = false;
        if (reached) {
            input.TargetMarked = true;
            any = true;
        }
    }
    return any;
}

bool TSPBase::DependsOn(const TSPBase* Node) {
    if (this == Node) {
        return true;
    }
    // A loop that does not hold Node would otherwise be followed round for ever.
    if (Busy) {
        return false;
    }
    // Goes by the marks that TraceEventSources or FindFeedbackPath left, so one of them must have
    // run before.
    for (const TSPIOPort& input : InputPorts) {
        if (!input.TargetMarked || input.Connections.empty()) {
            continue;
        }
        Busy = true;
        const bool depends = input.Connections.front().WalkSource->DependsOn(Node);
        Busy = false;
        if (depends) {
            return true;
        }
    }
    return false;
}

bool TSPBase::HasLiveSink() {
    if (Busy || !Enabled) {
        return false;
    }
    for (const TSPIOPort& output : OutputPorts) {
        for (const TSPConnection& link : output.Connections) {
            if (link.Peer->InputPorts[static_cast<std::size_t>(link.PeerPort)].Disabled) {
                continue;
            }
            Busy = true;
            const bool live = link.Peer->HasLiveSink();
            Busy = false;
            if (live) {
                return true;
            }
        }
    }
    return false;
}

// A node is added after its inputs were walked, so sources come before the node that needs them.
// OrderIndex counts the other way, from the consumer: with D feeding A and A feeding B, a start at
// B numbers B 0, A 1 and D 2 but lists D, A, B.
bool TSPBase::CollectProcessOrder(int16_t Row, int32_t& Counter, TRTProcsList& List, int16_t Voice) {
    if (!Reachable) {
        return false;
    }
    if (InOrder && OrderIndex == -1) {
        OrderIndex = Counter++;
    }
    if (Voice > NumVoices) {
        return false;
    }
    // The reference is held across the calls below, which can come back to this table; it stays
    // good as long as the numbers of outputs and voices do not change during a walk.
    TVisitCell& cell = Cell(OrderCells, Row, Voice);
    // Tested before the generation, since a cell in progress is counted already but has no result
    // yet.
    if (cell.Visiting) {
        return true;
    }
    if (cell.Generation == gWalkGeneration) {
        return cell.Result;
    }
    cell.Generation = gWalkGeneration;
    bool any = false;
    for (int16_t i = 0; i < NumInputs(); ++i) {
        TSPIOPort& input = InputPorts[static_cast<std::size_t>(i)];
        if (!input.Routed || !input.Live || input.Connections.empty()) {
            continue;
        }
        const TSPConnection& link = input.Connections.front();
        cell.Visiting = true;
        // The call stands left of the or, so that the inputs after a true one are walked too.
        any = link.WalkSource->CollectProcessOrder(link.WalkRow, Counter, List, Voice) || any;
        cell.Visiting = false;
    }
    if (InOrder) {
        TRTProcEntry entry;
        entry.Node = this;
        if (GetProcessEntry(entry, Voice)) {
            List.push_back(std::move(entry));
        }
    }
    cell.Result = any;
    return any;
}

// A way back counts as closed when it meets a node in progress, Target included. Nodes on such a
// way are added after their sources and have the input marked; branches that simply end add
// nothing.
bool TSPBase::FindFeedbackPath(TSPBase* Target, int16_t Row, TRTProcsList& List, int16_t Voice) {
    if (!Reachable || Voice > NumVoices) {
        return false;
    }
    TVisitCell& cell = Cell(FeedbackCells, Row, Voice);
    const bool counted = cell.Generation == gWalkGeneration;
    if (VoiceLoop || cell.Visiting || (this == Target && counted)) {
        return true;
    }
    if (counted) {
        return cell.Result;
    }
    cell.Generation = gWalkGeneration;
    bool reached = false;
    for (TSPIOPort& input : InputPorts) {
        if (!input.Routed || input.Connections.empty()) {
            continue;
        }
        const TSPConnection& link = input.Connections.front();
        cell.Visiting = true;
        if (link.WalkSource->FindFeedbackPath(Target, link.WalkRow, List, Voice)) {
            input.TargetMarked = true;
            reached = true;
        }
        cell.Visiting = false;
    }
    if (reached) {
        TRTProcEntry entry;
        entry.Node = this;
        if (GetSampleProcessEntry(entry, Voice)) {
            List.push_back(std::move(entry));
        }
    }
    // Target is added last, behind the nodes it waits for, but a chain holds it first. The
    // rotation keeps the order of the rest: A, D with D as Target becomes D, A.
    if (this == Target && List.size() > 1) {
        const auto own =
            std::find_if(List.begin(), List.end(), [&](const TRTProcEntry& e) { return e.Node == this; });
        if (own != List.end()) {
            std::rotate(List.begin(), own, own + 1);
        }
    }
    cell.Result = reached;
    return reached;
}

// Take a delay D feeding A, and A feeding both D and this node B. The order collected is D, A, B;
// the loop of D is D, A, so A leaves the outer list, which ends as D, B, and ChainIndex becomes 0
// for D and 1 for A.
void TSPBase::BuildProcessOrder() {
    NewWalk();
    ProcessList.clear();
    int32_t counter = 0;
    TRTProcsList collected;
    CollectProcessOrder(0, counter, collected, 0);
    for (TRTProcEntry& entry : collected) {
        AppendOnce(ProcessList, std::move(entry));
    }
    // Every one-sample delay, from the first in order, takes the loop it closes as its chain;
    // the other nodes of that loop then run inside the chain, not in the outer order.
    for (;;) {
        TRTProcEntry* next = nullptr;
        for (TRTProcEntry& entry : ProcessList) {
            if (entry.Node->IsOneSampleDelay() && entry.Node->OrderIndex != -1 && !entry.Handled &&
                (next == nullptr || entry.Node->OrderIndex < next->Node->OrderIndex)) {
                next = &entry;
            }
        }
        if (next == nullptr) {
            break;
        }
        next->Handled = true;
        // The node is taken out now, as the erase below moves the entries and next must not be
        // used after it.
        TSPBase* delay = next->Node;
        // Each delay needs a generation of its own, else cells counted for the one before would
        // answer for it.
        NewWalk();
        TRTProcsList chain;
        const bool loop = delay->FindFeedbackPath(delay, 0, chain, 0);
        TRTProcsList members;
        for (TRTProcEntry& entry : chain) {
            AppendOnce(members, std::move(entry));
        }
        if (loop && !members.empty()) {
            std::erase_if(ProcessList, [&](const TRTProcEntry& e) {
                return e.Node != delay &&
                       std::any_of(members.begin(), members.end(),
                                   [&](const TRTProcEntry& m) { return m.Node == e.Node; });
            });
            for (std::size_t i = 0; i < members.size(); ++i) {
                members[i].Node->ChainIndex = static_cast<int32_t>(i);
            }
            GroupChainsOf(members, false);
        } else {
            members.clear();
        }
        delay->TakeChain(members);
    }
    GroupChainsOf(ProcessList, true);
}

bool TSPBase::GetProcessEntry(TRTProcEntry& /*Entry*/, int16_t /*Voice*/) {
    return false;
}

bool TSPBase::GetSampleProcessEntry(TRTProcEntry& /*Entry*/, int16_t /*Voice*/) {
    return false;
}

bool TSPBase::RunProcessList() {
    for (const TRTProcEntry& entry : ProcessList) {
        // Process is called untested, and an empty std::function throws, so a GetProcessEntry that
        // answers true must have set it.
        entry.Process();
    }
    return !ProcessList.empty();
}

void TSPBase::ClearWalkFlags() {
    for (TSPIOPort& port : InputPorts) {
        port.ClearWalkFlags();
    }
    for (TSPIOPort& port : OutputPorts) {
        port.ClearWalkFlags();
        port.RouteCount = 0;
    }
}

// Without this a new build would get the stored results from WalkRoutes and keep the old
// OrderIndex in CollectProcessOrder. Reachable stays false until a route walk enters the node.
void TSPBase::ResetWalk() {
    ClearWalkFlags();
    FeedbackSeen = Marked = InOrder = VoiceLoop = Busy = false;
    AudioWalked = AudioResult = EventWalked = EventResult = false;
    OrderCells.clear();
    FeedbackCells.clear();
    ProcessList.clear();
    OrderIndex = -1;
    ChainIndex = -1;
    Reachable = false;
}

// One link that delivers is enough. A node that no walk has entered since ResetWalk is not
// reachable, so the answer has a meaning only after the walks.
bool TSPBase::IsOutputLive(int16_t Output) const {
    if (Output < 0 || Output >= NumOutputs()) {
        return false;
    }
    const TSPIOPort& port = OutputPorts[static_cast<std::size_t>(Output)];
    return !port.Disabled &&
           std::any_of(port.Connections.begin(), port.Connections.end(), [](const TSPConnection& c) {
               return c.Peer->Reachable && !c.Peer->InputPorts[static_cast<std::size_t>(c.PeerPort)].Disabled;
           });
}

bool TSPBase::IsInputLive(int16_t Input) const {
    if (Input < 0 || Input >= NumInputs()) {
        return false;
    }
    const TSPIOPort& port = InputPorts[static_cast<std::size_t>(Input)];
    return !port.Disabled &&
           std::any_of(port.Connections.begin(), port.Connections.end(), [](const TSPConnection& c) {
               return c.Peer->Reachable &&
                      !c.Peer->OutputPorts[static_cast<std::size_t>(c.PeerPort)].Disabled;
           });
}

bool TSPBase::IsInputRouted(int16_t Input) const {
    return Input >= 0 && Input < NumInputs() && InputPorts[static_cast<std::size_t>(Input)].Routed;
}

void TSPBase::CopyNames(const TSPBase& Other) {
    Caption = Other.Caption;
    ShortName = Other.ShortName;
    Description = Other.Description;
}

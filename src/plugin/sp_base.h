#pragma once

#include "dsp/dsp_control.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

class TSPBase;

// One link of a port: the node and port at the other end, and where the route walks found the
// enabled source behind it.
struct TSPConnection {
    TSPBase* Peer = nullptr;
    int16_t PeerPort = 0;
    int16_t ResolvedPort = 0; // the peer port when connecting; the walks store the port they resolved
    TSPBase* WalkSource = nullptr;
    int16_t WalkRow = 0;
};

// One input or output port of a node.
struct TSPIOPort {
    std::string Name;
    std::string Label;
    std::string Description;
    std::vector<TSPConnection> Connections;
    double Value = 0.0; // the current event value
    double Minimum = -32.0;
    double Maximum = 32.0;
    double Step = 0.1;
    int16_t DisplayKind = 8;
    bool Disabled = false;
    bool IsInput = false;
    bool IsAudio = false;
    // Walk flags.
    bool Routed = false;
    bool SourceMarked = false;
    bool TargetMarked = false;
    bool Live = false;
    bool InOrder = false;
    bool UpstreamMarked = false;
    bool FeedbackInput = false; // an event loop closes through this input
    int16_t RouteCount = 0;     // how many audio routes take this output

    int16_t NumConnections() const { return static_cast<int16_t>(Connections.size()); }
    void ClearWalkFlags();
};

// One step of a processing order.
struct TRTProcEntry {
    std::function<void()> Process;
    TSPBase* Node = nullptr;
    bool Handled = false;
};
using TRTProcsList = std::vector<TRTProcEntry>;

// A control event: its value, the voice it is for and the port it is delivered to or asked of,
// and for a pull the sample of the block it is for.
struct TSPEvent {
    double Value = 0.0;
    int16_t Voice = 0;
    int16_t Port = 0;
    int32_t Position = 0;
    bool Active = false; // set by a pull that met a value other than 0
};

// Where an input's events come from: the enabled node and output found behind its connection.
struct TSPEventRoute {
    TSPBase* Source = nullptr;
    int16_t Input = 0;
    int16_t Output = 0;
    int16_t Port = 0;    // the source's port the walk resolved
    bool Marked = false; // an event loop closes through it: it is pulled sample by sample
    bool Linked = false;
};

// Where an output sends its events: an input of another node that no audio route takes.
struct TSPOutputRoute {
    TSPBase* Target = nullptr;
    int16_t Output = 0;
    int16_t TargetInput = 0;
};

// A request to a node for a block of one of its outputs.
struct TSPBlockRequest {
    double* Buffer = nullptr; // a padded mono buffer the node fills
    int16_t Port = 0;
    int16_t Voice = 0;
};

// The argument of a request: a number, or the context a node is to take (request 11).
using TSPRequestArgument = std::variant<int32_t, TDSPContext*>;

// What a consumer calls to pull a node's block or value.
using TSPBlockProc = std::function<void(TSPEvent& Event)>;

// A node of a plug-in's small signal-processor graph: numbered input and output ports joined by
// connection records. The walks find which nodes a route reaches, the order in which they run,
// and the loops that one-sample delays close. They run on the thread that builds the graph,
// never while it processes; Busy guards them against re-entry through a loop.
class TSPBase : public TDSPBaseControl {
public:
    TSPBase();
    ~TSPBase() override;

    // Frees every port and creates Inputs input ports and Outputs output ports.
    virtual void SetPorts(int16_t Inputs, int16_t Outputs);
    virtual void FreePorts();

    // Joins input Input of this node to output Output of Source, replacing the link the input
    // had; answers Source's AddOutputLink.
    virtual bool ConnectInput(int16_t Input, int16_t Output, TSPBase* Source);
    // False (nothing changed) for an output outside the node's outputs.
    virtual bool AddOutputLink(int16_t Input, int16_t Output, TSPBase* Target);
    // Remove the link of port Index to PeerPort of Peer; false when there is none.
    virtual bool RemoveInputLink(int16_t Index, int16_t PeerPort, TSPBase* Peer);
    virtual bool RemoveOutputLink(int16_t Index, int16_t PeerPort, TSPBase* Peer);
    // Removes every link of input Input, on both sides.
    virtual void DisconnectInput(int16_t Input);
    virtual void DisconnectAll();
    virtual void DisconnectInputs();
    virtual void DisconnectOutputs();

    // Numbered requests of the graph's builder; answers 1, except the voice-kind query (25),
    // which answers its result.
    virtual int32_t HandleRequest(int32_t Code, TSPRequestArgument Argument);
    // Whether input Index takes a voice of its own (false in the base).
    virtual bool VoiceKindQuery(int32_t /*Index*/) { return false; }
    // Told when the node's ports changed (request 14 of a processor); nothing in the base.
    virtual void PortsChanged() {}

    // The block of output Request.Port (silence in the base); GetVoiceBlock computes it sample
    // by sample.
    virtual void GetOutputBlock(const TSPBlockRequest& Request);
    virtual void GetVoiceBlock(const TSPBlockRequest& Request);
    // The work buffer of an output channel, or null.
    virtual double* GetOutputBuffer(int16_t Channel, int16_t Voice);
    virtual void SetInputBuffer(const double* Buffer, int16_t Port, int16_t Voice);
    virtual void SetNumVoices(int16_t Count);

    // The event routes of the outputs: to every enabled input of a reachable node that is not
    // taken by an audio route.
    virtual void BuildOutputRoutes();
    virtual void ClearOutputRoutes();
    // Delivers Event to every input that output Output routes to; SendEventAllVoices does so
    // once for each voice.
    virtual void SendVoiceEvent(TSPEvent& Event, int16_t Output);
    virtual void SendEventAllVoices(TSPEvent& Event, int16_t Output);
    // Takes the event's value as the current value of the input it names.
    virtual void ReceiveEvent(const TSPEvent& Event);
    virtual void ClearInputValue(int16_t Input);
    // Where a pulled value goes: the current value of Input for Voice.
    virtual void SetInputValue(int16_t Input, int16_t Voice, double Value);
    // The current value of output Event.Port for Event.Voice, into Event.Value (0 in the base).
    virtual void GetOutputValue(TSPEvent& Event);
    // Fetches the current value of every input with one connection from its source; answers
    // how many samples the node has stepped (0 in the base).
    virtual int32_t PullInputValues(TSPEvent& Event);
    // Pulls the value of every event route for Event.Voice into its input.
    virtual void DispatchEvents(TSPEvent& Event);
    // The event-route walk: as the audio-route walk, recording a route for every input it
    // resolves.
    virtual bool BuildEventRoutes(int16_t Row, bool PerVoice);
    virtual void ClearEventRoutes();
    // Sorts the event routes into those pulled per sample and those pulled per block.
    virtual void SplitEventRoutes();
    virtual TSPBase* AcceptsVoiceIn(int16_t Voice);
    // Event propagation through the inputs (Down) and the event routes (Up): true when a loop
    // closes behind the node.
    virtual bool PropagateEventsDown(int16_t Input, int16_t Port, TSPBase* Caller);
    virtual bool PropagateEventsUp(int16_t Input, int16_t Port, TSPBase* Caller);
    // Flags Input as the one through which an event loop closes (nothing in the base).
    virtual void MarkFeedback(int16_t Input);
    // Links the event route of Input to Peer for per-sample pulls (nothing in the base).
    virtual void LinkInputRoute(int16_t Input, TSPBase* Peer);
    // Gives the voices their starting values (nothing in the base).
    virtual void InitVoiceValues();
    virtual void UpdateRouting();
    // Fuses runs of List's entries into chains (nothing in the base); Final after the loops.
    virtual void GroupChains(TRTProcsList& List, int16_t Voice, bool Final);
    // Clears the value of every input whose source no longer delivers: no connection, the input
    // or the source's output disabled, or the source not reachable.
    virtual void ClearDeadInputs();

    // Route walks and the processing order.
    virtual bool BuildAudioRoutes(int16_t Row, bool PerVoice);
    virtual void BuildProcessOrder();
    virtual bool CollectProcessOrder(int16_t Row, int32_t& Counter, TRTProcsList& List, int16_t Voice);
    virtual bool FindFeedbackPath(TSPBase* Target, int16_t Row, TRTProcsList& List, int16_t Voice);
    virtual void MarkUpstream(TSPBase* Node, int16_t Port);
    // Follows the in-order inputs back from this node and marks every input through which the
    // walk comes back to Target; true when it does. Counter counts the nodes passed, so that
    // Target does not answer for itself where the walk starts.
    virtual bool TraceEventSources(TSPBase* Target, int32_t& Counter);
    // Whether this node is Node, or takes its signal from Node through target-marked inputs.
    virtual bool DependsOn(const TSPBase* Node);
    // Whether this enabled node's outputs lead, over enabled inputs, to a node that takes the
    // signal out of the graph.
    virtual bool HasLiveSink();
    virtual bool GetProcessEntry(TRTProcEntry& Entry, int16_t Voice);
    virtual bool GetSampleProcessEntry(TRTProcEntry& Entry, int16_t Voice);
    // Gives a one-sample delay the loop it closes (Chain holds it first), or none (Chain empty).
    virtual void TakeChain(TRTProcsList& /*Chain*/) {}
    virtual bool IsOneSampleDelay() const { return false; }
    // The node that serves a consumer of Voice voices: this one, or null when it has fewer.
    virtual TSPBase* AcceptsVoiceOut(int16_t Voice);
    // The node a route into input Input for voice Voice ends at: this one, or null for an input
    // or voice it does not have.
    virtual TSPBase* FindRouteTarget(int16_t Input, int16_t Voice);
    // The node that stands for this one in a walk: this one while it is reachable, else null.
    virtual TSPBase* GetEnabledNode();
    virtual TSPBase* GetEnabledSource();
    // The procedure through which a consumer pulls this node's block; SelectBlockProc picks it
    // (nothing in the base, whose procedure stays unset).
    virtual void SelectBlockProc() {}
    virtual TSPBlockProc GetBlockProc() { return BlockProc; }
    // A block procedure's work of its own (nothing in the base).
    virtual void ProcessBlockHook(TSPEvent& /*Event*/) {}
    // Runs the processing order; true when it was not empty.
    virtual bool RunProcessList();
    virtual void ClearWalkFlags();
    // Returns the node to the unwalked state (request 27).
    virtual void ResetWalk();

    bool IsOutputLive(int16_t Output) const;
    bool IsInputLive(int16_t Input) const;
    bool IsInputRouted(int16_t Input) const;
    void CopyNames(const TSPBase& Other);
    int16_t NumInputs() const { return static_cast<int16_t>(InputPorts.size()); }
    int16_t NumOutputs() const { return static_cast<int16_t>(OutputPorts.size()); }

    std::vector<TSPIOPort> InputPorts;
    std::vector<TSPIOPort> OutputPorts;
    TRTProcsList ProcessList;
    std::vector<TSPOutputRoute> OutputRoutes;
    std::vector<TSPEventRoute> EventRoutes;
    std::vector<TSPEventRoute> SampleRoutes;
    std::vector<TSPEventRoute> BlockRoutes;
    TSPEvent EventScratch;
    int32_t SampleCounter = 0; // the sample being computed by GetVoiceBlock
    std::string Caption;
    std::string ShortName;
    std::string Description;
    int32_t OrderIndex = -1;
    int32_t ChainIndex = -1;
    int32_t HelpContext = 1090;
    int16_t NumVoices = 0;
    uint8_t Category = 0;
    bool IsProcessor = false;
    bool SplitAllEvents = true;
    bool FirstFlag = false;
    bool FeedbackSeen = false;
    bool Marked = false;
    bool InOrder = false;
    bool PerVoice = false;
    bool VoiceLoop = false;
    bool Busy = false;
    bool Enabled = true;
    bool Reachable = true;
    bool Disabled = false;
    bool HasVoiceObjects = true;

protected:
    // One visit cell per (row, voice) of a walk.
    struct TVisitCell {
        bool Visiting = false;
        int32_t Generation = -1;
        bool Result = false;
    };
    TVisitCell& Cell(std::vector<TVisitCell>& Table, int16_t Row, int16_t Voice);
    // Starts a walk of its own: every cell counted before counts as not counted.
    static void NewWalk();
    // Request 34: the routing of the voice objects, fresh visit tables and, when a loop was
    // seen, the inputs through which it comes back marked.
    void PrepareOrderWalk();
    // The route walk that BuildAudioRoutes and BuildEventRoutes share.
    bool WalkRoutes(bool Events, bool PerVoice);
    std::vector<TVisitCell> OrderCells;
    std::vector<TVisitCell> FeedbackCells;
    bool AudioWalked = false;
    bool AudioResult = false;
    bool EventWalked = false;
    bool EventResult = false;
    TSPBlockProc BlockProc;
    // The two mono work buffers of nodes without per-voice objects.
    std::vector<double> WorkLeft;
    std::vector<double> WorkRight;
};

/*
 * Exercises how graph nodes exchange values, both pulled from their sources and pushed to their
 * targets. BuildEventRoutes first walks from a node towards its sources and records the usable
 * inputs as EventRoutes. The propagation walks then mark where loops close, and the split into
 * SampleRoutes and BlockRoutes depends on those marks. The later tests put real processing objects
 * behind the nodes and follow numbers through dividers, voices and received events. Small node
 * classes with predictable arithmetic make each expected value easy to derive by hand.
 */
#include "graph_nodes.h"

#include "../dsp/global_contexts_guard.h"
#include "dsp/signal_constants.h"
#include "support/message_recorder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Members are initialised before the constructor body, so the contexts guard is already in place
// when the signal constants are created. Nodes are locals of the test bodies and are therefore
// destroyed before the guard.
class EventRoutesTest : public testing::Test {
protected:
    EventRoutesTest() {
        // The constants outlive a single test, so they are created only when no earlier test has
        // done so.
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
    }
    GlobalContextsGuard contexts;
};

// A node of two inputs and one output whose output value is Value plus the voice asked for; it
// counts the pulls it answers and keeps the loops that propagation reports to it.
class TValueNode : public TSPBase {
public:
    explicit TValueNode(double Value = 0.0) : Value(Value) { SetPorts(2, 1); }
    void GetOutputValue(TSPEvent& Event) override { Event.Value = Value + Event.Voice; }
    // Counting here and not in GetOutputValue lets a test tell a source that was stepped from one
    // that was merely asked for its current value.
    int32_t PullInputValues(TSPEvent& Event) override {
        ++Pulls;
        GetOutputValue(Event);
        return 0;
    }
    // Recording replaces the base class's handling, so tests with this node see which inputs were
    // reported, not the port flags.
    void MarkFeedback(int16_t Input) override { Feedback.push_back(Input); }
    void LinkInputRoute(int16_t Input, TSPBase* Peer) override { Linked.emplace_back(Input, Peer); }

    double Value;
    int Pulls = 0;
    std::vector<int16_t> Feedback;
    std::vector<std::pair<int16_t, TSPBase*>> Linked;
};

// A value node that starts a graph: reachable while it is not disabled, as an input sum.
class TValueSource : public TValueNode {
public:
    using TValueNode::TValueNode;
    // Ends the walk without looking at any inputs. The result tells the node that asked whether
    // this branch leads to a live source.
    bool BuildEventRoutes(int16_t /*Row*/, bool /*PerVoice*/) override {
        Reachable = !Disabled;
        return Reachable;
    }
};

TEST_F(EventRoutesTest, EveryResolvedInputPullsItsSourcesValueForTheVoice) {
    struct Case {
        const char* What;
        bool InputDisabled;
        bool OutputDisabled;
        bool SourceDisabled;
        bool Routed;
    };
    // Input 0 stays connected to an enabled source in every row, so the node remains reachable and
    // only the route of input 1 varies.
    const Case cases[] = {
        {"an enabled input of an enabled source", false, false, false, true},
        {"a disabled input", true, false, false, false},
        {"a disabled output of the source", false, true, false, false},
        {"a disabled source", false, false, true, false},
    };
    for (const Case& c : cases) {
        TValueSource fixed(0.25);
        TValueSource varying(2.0);
        TValueNode node;
        node.ConnectInput(0, 0, &fixed);
        node.ConnectInput(1, 0, &varying);
        node.InputPorts[1].Disabled = c.InputDisabled;
        varying.OutputPorts[0].Disabled = c.OutputDisabled;
        varying.Disabled = c.SourceDisabled;
        ASSERT_TRUE(node.BuildEventRoutes(0, false)) << c.What;
        ASSERT_EQ(node.EventRoutes.size(), c.Routed ? 2u : 1u) << c.What;
        EXPECT_EQ(node.EventRoutes[0].Source, &fixed);
        EXPECT_EQ(node.EventRoutes[0].Input, 0);
        EXPECT_EQ(node.IsInputRouted(1), c.Routed) << c.What;
        // A disabled input or output drops the route, yet the walk still visits the source and
        // marks it reachable; only disabling the source itself prevents that.
        EXPECT_EQ(varying.Reachable, !c.SourceDisabled) << c.What;

        // The event asks for voice 1, so the sources answer 0.25 + 1 = 1.25 and 2.0 + 1 = 3.0. An
        // input without a route keeps its initial 0.0 and its source is not pulled.
        TSPEvent event{0.0, 1};
        node.DispatchEvents(event);
        EXPECT_EQ(node.InputPorts[0].Value, 1.25) << c.What << ": the value for voice 1";
        EXPECT_EQ(node.InputPorts[1].Value, c.Routed ? 3.0 : 0.0) << c.What;
        EXPECT_EQ(varying.Pulls, c.Routed ? 1 : 0) << c.What;
    }
}

TEST_F(EventRoutesTest, PullingTakesEachConnectedInputsCurrentValueAndClearsTheOthers) {
    TValueNode source(0.5);
    TValueNode node;
    node.ConnectInput(0, 0, &source);
    // A leftover value is planted so that the clearing can be seen.
    node.InputPorts[1].Value = 7.0;
    TSPEvent event{0.0, 2};
    // The qualified call bypasses TValueNode's override, which would answer without touching the
    // inputs. For voice 2 the source gives 0.5 + 2 = 2.5.
    node.TSPBase::PullInputValues(event);
    EXPECT_EQ(node.InputPorts[0].Value, 2.5);
    EXPECT_EQ(node.InputPorts[1].Value, 0.0) << "an input without a connection has no value";
    EXPECT_EQ(source.Pulls, 0) << "the current value is asked, the source does not step";
}

// src -> A -> X, with an event loop A -> B -> A.
struct EventLoop {
    // The connections must exist before the routes are built, since the walk from X follows them.
    // It reaches A, then both src and B, and B leads back to A.
    EventLoop() {
        a.ConnectInput(0, 0, &src);
        a.ConnectInput(1, 0, &b);
        b.ConnectInput(0, 0, &a);
        x.ConnectInput(0, 0, &a);
        x.BuildEventRoutes(0, false);
    }
    TValueSource src;
    TValueNode a;
    TValueNode b;
    TValueNode x;
};

TEST_F(EventRoutesTest, RoutesThroughWhichALoopClosesArePulledSampleBySample) {
    EventLoop g;
    ASSERT_TRUE(g.a.FeedbackSeen) << "the walk came back to A";
    ASSERT_TRUE(g.x.PropagateEventsUp(0, 0, nullptr));
    EXPECT_TRUE(g.a.Marked) << "the loop closes at A";
    ASSERT_EQ(g.b.Linked.size(), 1u);
    EXPECT_EQ(g.b.Linked[0], std::make_pair(int16_t{0}, static_cast<TSPBase*>(&g.a)))
        << "B's input from A is linked";
    EXPECT_FALSE(g.a.Busy || g.b.Busy || g.x.Busy) << "every guard is cleared again";

    // Request 31 divides the EventRoutes into the two lists, and the value sent with request 32
    // beforehand influences that division. With 0, routes touched by the loop go to SampleRoutes
    // and the others to BlockRoutes.
    for (TValueNode* node : {&g.a, &g.b, &g.x}) {
        node->HandleRequest(32, 0);
        node->HandleRequest(31, 0);
    }
    ASSERT_EQ(g.a.SampleRoutes.size(), 1u);
    EXPECT_EQ(g.a.SampleRoutes[0].Source, &g.b);
    ASSERT_EQ(g.a.BlockRoutes.size(), 1u) << "no loop lies behind the source";
    EXPECT_EQ(g.a.BlockRoutes[0].Source, &g.src);
    ASSERT_EQ(g.b.SampleRoutes.size(), 1u);
    ASSERT_EQ(g.x.SampleRoutes.size(), 1u) << "what X pulls from the loop changes with every sample";

    // With 1 the loop no longer matters: A's routes from src and from B both land in BlockRoutes,
    // giving 2 and 0 where the split was 1 and 1.
    g.a.HandleRequest(32, 1);
    g.a.HandleRequest(31, 0);
    EXPECT_TRUE(g.a.SampleRoutes.empty()) << "with every route split per block";
    EXPECT_EQ(g.a.BlockRoutes.size(), 2u);
}

TEST_F(EventRoutesTest, PropagatingDownFlagsTheInputThatClosesTheLoopAndEndsAtItsStart) {
    EventLoop g;
    EXPECT_FALSE(g.x.PropagateEventsDown(0, 0, nullptr)) << "X is not on the loop";
    EXPECT_TRUE(g.a.Marked);
    // Comparing the whole list also rules out a second report for the same input.
    EXPECT_EQ(g.b.Feedback, std::vector<int16_t>{0}) << "B's input from A closes the loop";
    EXPECT_TRUE(g.a.Feedback.empty());
    EXPECT_TRUE(g.x.Feedback.empty());
    EXPECT_FALSE(g.a.Busy || g.b.Busy || g.x.Busy);
}

TEST_F(EventRoutesTest, AnInputSumIsReadSampleBySampleWrappingAtTheBlock) {
    TInputChannelSum sum;
    const int32_t frames = sum.Context->SamplesPerMs;
    for (int32_t i = 0; i < frames; ++i) {
        // The buffer interleaves the channels: sample i has its left value at 2i and its right
        // value at 2i + 1. The offset of 100 makes a mixed-up channel obvious.
        sum.SumBuffer[2 * static_cast<std::size_t>(i)] = i;
        sum.SumBuffer[2 * static_cast<std::size_t>(i) + 1] = 100.0 + i;
    }
    // The third field selects the output, 0 for left and 1 for right.
    TSPEvent left{0.0, 0, 0};
    TSPEvent right{0.0, 0, 1};
    for (int32_t i = 0; i < frames; ++i) {
        sum.PullInputValues(left);
        ASSERT_EQ(left.Value, i);
    }
    // Left has been read to the end of the block by now, so a shared position could not give the
    // right channel's first value, 100.
    sum.PullInputValues(right);
    EXPECT_EQ(right.Value, 100.0) << "each output keeps its own position";
    sum.PullInputValues(left);
    EXPECT_EQ(left.Value, 0.0) << "after the block's last sample the first comes again";

    // Starting from 5.0 shows that the value is actively cleared, not just left alone.
    TSPEvent beyond{5.0, 0, 2};
    sum.PullInputValues(beyond);
    EXPECT_EQ(beyond.Value, 0.0) << "an output the sum does not have";
}

TEST_F(EventRoutesTest, AnOutputSumStoresItsInputsValuesAtTheEventsPosition) {
    struct Case {
        double Left;
        double Right;
        bool Active;
    };
    // One non-zero channel is enough to make the event active; only the row with both channels at
    // zero expects it inactive.
    for (const Case c : {Case{0.5, -0.25, true}, Case{0.0, 0.75, true}, Case{0.0, 0.0, false}}) {
        TValueNode left(c.Left);
        TValueNode right(c.Right);
        TOutPutChannelSum out;
        out.ConnectInput(0, 0, &left);
        out.ConnectInput(1, 0, &right);
        TSPEvent event;
        // Position 3 means slots 2 x 3 = 6 and 7 of the interleaved buffer. Slot 4, checked below,
        // belongs to sample 2.
        event.Position = 3;
        out.PullInputValues(event);
        EXPECT_EQ(out.OutputBuffer[6], c.Left);
        EXPECT_EQ(out.OutputBuffer[7], c.Right);
        EXPECT_EQ(event.Active, c.Active) << c.Left << " " << c.Right;
        EXPECT_EQ(out.OutputBuffer[4], 0.0) << "the other samples stay";
    }
}

// Output = Input x 2; its block procedure runs over its input block.
class TDoubler : public TDSPControl {
public:
    TDoubler() { ProcessBlockProc = &TDSPControl::Process; }
    void ProcessSample() override { Output = Input * 2.0; }
};

// A node of one input and one output around a doubler per voice.
class TDoublerNode : public TCuSignalProcessor {
public:
    explicit TDoublerNode(int16_t Voices = 1) {
        SetPorts(1, 1);
        // Called in this constructor's body, where virtual calls already reach TDoublerNode's
        // CreateVoiceObject. From a base class constructor they would not.
        SetNumVoices(Voices);
    }
    TDSPControl& Object(int16_t Voice = 0) { return *VoiceObject(Voice); }

protected:
    std::unique_ptr<TDSPControl> CreateVoiceObject(int16_t /*Index*/) override {
        return std::make_unique<TDoubler>();
    }
};

// Output buffers have the padded length, but only the first Length samples are compared. Length
// must not exceed the buffer's size.
std::vector<double> Block(const std::vector<double>& Buffer, int32_t Length) {
    return {Buffer.begin(), Buffer.begin() + Length};
}

TEST_F(EventRoutesTest, ABlockRouteFeedsTheObjectsInputBlockWhenItsCounterIsDue) {
    TValueSource source(0.25);
    TDoublerNode node;
    node.ConnectInput(0, 0, &source);
    ASSERT_TRUE(node.BuildEventRoutes(0, false));
    node.HandleRequest(31, 0);
    ASSERT_EQ(node.BlockRoutes.size(), 1u);
    // A divider of 2 makes the object due on the first and third of the three calls below. The
    // outputs are 0.25 x 2 = 0.5, then 0.5 again although the source has changed, then 1.0 x 2 =
    // 2.0, with two pulls in total.
    node.Object().CounterBLength = 2;

    const int32_t length = node.Context->BlockLength;
    // The fill of 9.0 differs from every expected result, so a sample that was not written would
    // show up.
    std::vector<double> out(static_cast<std::size_t>(node.Context->PaddedLength), 9.0);
    node.GetOutputBlock({out.data(), 0, 0});
    EXPECT_EQ(Block(out, length), std::vector<double>(static_cast<std::size_t>(length), 0.5));
    EXPECT_EQ(node.InputPorts[0].Value, 0.25);

    source.Value = 1.0;
    node.GetOutputBlock({out.data(), 0, 0});
    EXPECT_EQ(out[0], 0.5) << "every second block only: the object keeps its last block";
    node.GetOutputBlock({out.data(), 0, 0});
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(source.Pulls, 2);
}

TEST_F(EventRoutesTest, AVoiceBlockIsComputedFromTheValueEachSampleRoutePullsForItsSample) {
    TInputChannelSum sum;
    const int32_t length = sum.Context->BlockLength;
    for (int32_t i = 0; i < length; ++i) {
        sum.SumBuffer[2 * static_cast<std::size_t>(i)] = i;
    }
    TDoublerNode node;
    node.ConnectInput(0, 0, &sum);
    ASSERT_TRUE(node.BuildEventRoutes(0, false));
    // Marks the route by hand, because this graph has no loop that would do it. It must happen
    // before the split, or the route would not be placed among the sample routes.
    node.EventRoutes[0].Marked = true;
    node.HandleRequest(32, 0);
    node.HandleRequest(31, 0);
    ASSERT_EQ(node.SampleRoutes.size(), 1u);

    std::vector<double> out(static_cast<std::size_t>(node.Context->PaddedLength), 0.0);
    // The left channel holds a ramp, so each sample needs its own pull: sample 3 must give 2 x 3 =
    // 6. A value pulled once for the block would give the same number throughout.
    node.GetVoiceBlock({out.data(), 0, 0});
    for (int32_t i = 0; i < length; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 2.0 * i) << "sample " << i;
    }
}

TEST_F(EventRoutesTest, APulledValueIsComputedThroughTheNodesBehindIt) {
    TValueSource source(0.25);
    TDoublerNode first;
    TDoublerNode second;
    first.ConnectInput(0, 0, &source);
    second.ConnectInput(0, 0, &first);
    ASSERT_TRUE(second.BuildEventRoutes(0, false));
    // Only the first node is divided. Pull one gives 0.25, 0.5, 1.0 along the chain; pull two
    // reuses the first node's 0.5 and gives 1.0 again; pull three gives 1.0, 2.0, 4.0. The source
    // is therefore pulled twice.
    first.Object().CounterBLength = 2;

    TSPEvent event;
    EXPECT_EQ(second.PullInputValues(event), 0) << "a node without a divider is due every time";
    EXPECT_EQ(event.Value, 1.0) << "0.25 doubled twice";
    EXPECT_EQ(second.InputPorts[0].Value, 0.5);
    EXPECT_EQ(first.Object().CounterB, 1) << "the first node stepped its divider";

    source.Value = 1.0;
    second.PullInputValues(event);
    EXPECT_EQ(event.Value, 1.0) << "the first node was not due: it gave its last sample";
    second.PullInputValues(event);
    EXPECT_EQ(event.Value, 4.0);
    EXPECT_EQ(source.Pulls, 2);
}

// A processor of two inputs that receives events (its objects are none).
class TMixNodeOfEvents : public TCuSignalProcessor {
public:
    TMixNodeOfEvents() {
        SetPorts(2, 1);
        // Both texts reappear in the error box that the last test of this file expects.
        ShortName = "Mix";
        Description = "A mix of events";
    }
};

// A node of one input that keeps every event it receives.
class TEventTarget : public TSPBase {
public:
    TEventTarget() { SetPorts(1, 0); }
    // Stores a copy, so later changes to the sender's event do not alter what was recorded.
    void ReceiveEvent(const TSPEvent& Event) override { Received.push_back(Event); }
    std::vector<TSPEvent> Received;
};

TEST_F(EventRoutesTest, AReceivedEventIsProcessedAndItsResultSentOnUnlessTheNodeRunsInOrder) {
    struct Case {
        const char* What;
        bool InOrder;
        bool Reachable;
        bool Sends;
    };
    const Case cases[] = {
        {"a node of events", false, true, true},
        {"a node the process order runs", true, true, false},
        {"a node no walk reached", false, false, false},
    };
    for (const Case& c : cases) {
        TDoublerNode node(2);
        TEventTarget target;
        target.ConnectInput(0, 0, &node);
        // Cleared before request 19 here and in the starting values test, so that the target's
        // input is not treated as one that pulls its value by a route.
        target.InputPorts[0].Routed = false;
        node.HandleRequest(19, 0);
        node.InOrder = c.InOrder;
        node.Reachable = c.Reachable;
        // Voice 1 of two is used so that a result sent for the default voice 0 would be noticed.
        // The doubler turns 0.25 into 0.5, while the input port keeps the undoubled value.
        node.ReceiveEvent({0.25, 1, 0});
        if (!c.Sends) {
            EXPECT_TRUE(target.Received.empty()) << c.What;
            continue;
        }
        ASSERT_EQ(target.Received.size(), 1u) << c.What;
        EXPECT_EQ(target.Received[0].Value, 0.5);
        EXPECT_EQ(target.Received[0].Voice, 1);
        EXPECT_EQ(node.InputPorts[0].Value, 0.25);
    }
}

TEST_F(EventRoutesTest, StartingValuesAreSentForEveryVoice) {
    TDoublerNode node(3);
    TEventTarget target;
    target.ConnectInput(0, 0, &node);
    target.InputPorts[0].Routed = false;
    node.HandleRequest(19, 0);
    // Each voice gets a different input, 1, 2 and 3, so the expected events carry 2, 4 and 6 and a
    // swapped voice is detected.
    for (int16_t voice = 0; voice < 3; ++voice) {
        node.Object(voice).FillInput(voice + 1.0);
    }
    node.HandleRequest(24, 0);
    ASSERT_EQ(target.Received.size(), 3u);
    for (int16_t voice = 0; voice < 3; ++voice) {
        EXPECT_EQ(target.Received[static_cast<std::size_t>(voice)].Voice, voice);
        EXPECT_EQ(target.Received[static_cast<std::size_t>(voice)].Value, 2.0 * (voice + 1));
    }
    node.InOrder = true;
    node.HandleRequest(24, 0);
    // The target still holds the three events of the first request, so an unchanged count means
    // that nothing was added.
    EXPECT_EQ(target.Received.size(), 3u) << "a node the process order runs sends nothing";
}

TEST_F(EventRoutesTest, ALoopOfProcessorsLinksAndFlagsTheInputThatClosesIt) {
    // source -> A -> B -> A (A's input is taken from B once the loop is closed).
    TValueSource source(0.25);
    TMixNodeOfEvents a;
    TDoublerNode b;
    a.ConnectInput(0, 0, &source);
    a.ConnectInput(1, 0, &b);
    b.ConnectInput(0, 0, &a);
    ASSERT_TRUE(b.BuildEventRoutes(0, false));

    ASSERT_TRUE(b.PropagateEventsUp(0, 0, nullptr));
    // back() is the route of input 1, as the routes follow the order of the inputs and B is
    // connected to the last one.
    EXPECT_TRUE(a.EventRoutes.back().Linked) << "A's route from B, through which B came back";
    EXPECT_TRUE(a.InputPorts[1].SourceMarked);
    EXPECT_FALSE(a.InputPorts[0].SourceMarked);

    // The upward walk from B marked A's side of the loop; walking down from A flags B's input
    // instead, since that is where this walk returns to its start.
    EXPECT_FALSE(a.PropagateEventsDown(0, 0, nullptr)) << "the loop starts at A";
    EXPECT_TRUE(b.InputPorts[0].FeedbackInput) << "the walk from A comes back to A through B's input";
    EXPECT_FALSE(a.InputPorts[1].FeedbackInput);

    MessageRecorder boxes;
    // Inputs 0 and 1 exist, so 2 is just past the end and must be reported in an error box. The
    // recorder is created right before and thus holds this message alone.
    a.MarkFeedback(2);
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{"error: Error marking feedback connection \r\nCaption : "
                                                    "Mix\r\nDescription : A mix of events"});
}

} // namespace

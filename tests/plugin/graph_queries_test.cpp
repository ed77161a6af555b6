/*
 * Checks how graph nodes answer queries about themselves: whether a route may end at them, which
 * procedure renders their block, and which context they work in. One table runs a plain node and
 * an output sum through the same routes, so their differing rules stand side by side. The later
 * tests use small subclasses that leave a mark or a count, which shows which virtual method a call
 * reached. The fixture sets up the signal constants before a node is built.
 */
#include "graph_nodes.h"

#include "../dsp/global_contexts_guard.h"
#include "dsp/dsp_context.h"
#include "dsp/signal_constants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sw::test::TMixNode;

class GraphQueriesTest : public testing::Test {
protected:
    GraphQueriesTest() {
        // The constants outlive a single test, so only a test that finds none creates them.
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
    }
    GlobalContextsGuard contexts;
};

// A node of two inputs and three voices.
class TThreeVoiceNode : public TSPBase {
public:
    TThreeVoiceNode() {
        HasVoiceObjects = false;
        // Valid inputs are therefore 0 and 1, and valid voices 0 to 2, so input 2 and voice 3 in
        // the table are the first ones out of range.
        SetPorts(2, 1);
        SetNumVoices(3);
    }
};

TEST_F(GraphQueriesTest, ARouteEndsAtANodeOnlyForItsInputsAndVoicesAndWhileItIsReachable) {
    struct Case {
        const char* What;
        int16_t Input;
        int16_t Voice;
        bool Reachable;
        bool Node; // the plain node is the route's target
        bool Sum;  // the output sum is the route's target
    };
    const Case cases[] = {
        {"first input, first voice", 0, 0, true, true, true},
        {"second input, last voice", 1, 2, true, true, true},
        {"an input beyond the inputs", 2, 0, true, false, false},
        {"a negative input", -1, 0, true, false, false},
        {"a voice beyond the voices (the sum ignores voices)", 0, 3, true, false, true},
        {"a negative voice", 0, -1, true, false, true},
        {"an unreachable node (only the sum asks)", 1, 0, false, true, false},
    };
    for (const Case& c : cases) {
        TThreeVoiceNode node;
        TOutPutChannelSum sum;
        // Both nodes get the flag, but only the sum's route depends on it: in the last row the
        // plain node is still found and the sum is not.
        node.Reachable = sum.Reachable = c.Reachable;
        EXPECT_EQ(node.FindRouteTarget(c.Input, c.Voice), c.Node ? &node : nullptr) << c.What;
        EXPECT_EQ(sum.FindRouteTarget(c.Input, c.Voice), c.Sum ? &sum : nullptr) << c.What;
        // The query takes no voice, so the rows with voice 3 and voice -1 still expect true.
        EXPECT_EQ(sum.VoiceKindQuery(c.Input), c.Sum) << c.What;
        EXPECT_EQ(sum.HandleRequest(25, c.Input), c.Sum ? 1 : 0)
            << c.What << ": the request answers the query";
        EXPECT_EQ(node.HandleRequest(25, c.Input), 0) << c.What << ": a plain node's inputs take no voice";
        // These two getters go by Reachable alone, so a row with a bad input still expects the
        // node.
        TSPBase* const enabled = c.Reachable ? &node : nullptr;
        EXPECT_EQ(node.GetEnabledNode(), enabled) << c.What;
        EXPECT_EQ(node.GetEnabledSource(), enabled) << c.What;
    }
}

// An output sum whose value and block hook leave a mark of which of them ran.
class TMarkingOutputSum : public TOutPutChannelSum {
public:
    void GetOutputValue(TSPEvent& Event) override { Event.Value = 1.0; }
    void ProcessBlockHook(TSPEvent& Event) override { Event.Value = 2.0; }
};

TEST_F(GraphQueriesTest, ASumsBlockProcedurePullsWhatTheSumHolds) {
    TInputChannelSum in;
    // The samples are interleaved: two pulls with the same event give index 0 and then index 2,
    // and the -0.5 between them belongs to the other channel.
    in.SumBuffer[0] = 0.5;
    in.SumBuffer[1] = -0.5;
    in.SumBuffer[2] = 0.75;
    const TSPBlockProc pull = in.GetBlockProc();
    ASSERT_TRUE(pull);
    TSPEvent left{0.0, 0, 0};
    pull(left);
    EXPECT_EQ(left.Value, 0.5);
    pull(left);
    EXPECT_EQ(left.Value, 0.75) << "each pull gives the next sample";

    TMarkingOutputSum out;
    EXPECT_FALSE(out.GetBlockProc()) << "none before one is selected";
    for (const bool marked : {false, true}) {
        // The flag is set before SelectBlockProc, which makes the choice: a marked sum runs
        // GetOutputValue (1.0), an unmarked one ProcessBlockHook (2.0).
        out.Marked = marked;
        out.SelectBlockProc();
        TSPEvent event;
        out.GetBlockProc()(event);
        EXPECT_EQ(event.Value, marked ? 1.0 : 2.0) << "marked by an event loop: " << marked;
    }
}

// A mixing node that counts how often it was told its ports changed.
class TPortsNode : public TMixNode {
public:
    void PortsChanged() override { ++Changes; }
    int Changes = 0;
};

TEST_F(GraphQueriesTest, AProcessorTakesTheContextARequestGivesAndHearsOfChangedPorts) {
    TDSPContext context{};
    SetupDSPContext(context, 48000, 48);
    TPortsNode node;
    TDSPContext* const before = node.Context;
    // The request is answered with 1 even when its argument is unusable, so the result does not
    // tell whether a context was taken.
    EXPECT_EQ(node.HandleRequest(11, 48000), 1);
    EXPECT_EQ(node.Context, before) << "a number is no context";
    EXPECT_EQ(node.HandleRequest(11, static_cast<TDSPContext*>(nullptr)), 1);
    EXPECT_EQ(node.Context, before);

    EXPECT_EQ(node.HandleRequest(11, &context), 1);
    EXPECT_EQ(node.Context, &context);
    // An assertion that stops the test, because the next lines dereference the voice object.
    ASSERT_NE(node.VoiceObject(0), nullptr);
    EXPECT_EQ(node.VoiceObject(0)->Context, &context) << "the voice objects take it too";
    EXPECT_EQ(node.VoiceObject(0)->Context->BlockLength, 48);

    EXPECT_EQ(node.Changes, 0);
    EXPECT_EQ(node.HandleRequest(14, 0), 1);
    EXPECT_EQ(node.Changes, 1);
    // Puts the node back on its first context, so that it does not end its life on the local one.
    node.SetContext(before);
}

} // namespace

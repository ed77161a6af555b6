/*
 * Builds small graphs of signal nodes and checks how they are linked, ordered, run, fused and fed
 * with events. The audio tests follow a fixed path: connect the inputs, build the audio routes
 * from the output sum, build its process order, feed the source, run the list and read the output
 * buffer. Other tests set port flags by hand or send a node one numbered request, so that a single
 * step can be seen without the whole walk. Feedback is allowed only through a one-sample delay in
 * the audio tests, while the loop tests use plain mix nodes to look at the marks alone. Nodes
 * point at one another, so their links must be undone when a node goes away.
 */
#include "graph_nodes.h"

#include "../dsp/global_contexts_guard.h"
#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "dsp/signal_constants.h"
#include "plugin/data_reader.h"
#include "plugin/one_sample_delay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using sw::test::FeedLeft;
using sw::test::TMixNode;

class SignalGraphTest : public testing::Test {
protected:
    SignalGraphTest() {
        // The constants are shared by the whole process, so only the first test to get here
        // creates them.
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
    }
    // Members are built before the constructor's body runs, so the guard is already in place when
    // the constants are created.
    GlobalContextsGuard contexts;
};

// The block that output sum Out gathered from its left input.
std::vector<double> LeftOut(const TOutPutChannelSum& Out) {
    std::vector<double> left;
    for (int32_t i = 0; i < Out.Context->BlockLength; ++i) {
        // Left and right samples alternate in the buffer: frame 3 has its left sample at index 6
        // and its right one at 7.
        left.push_back(Out.OutputBuffer[2 * static_cast<std::size_t>(i)]);
    }
    return left;
}

// A processor that runs inside another entry does not appear here, as only the node named by the
// entry is listed.
std::vector<TSPBase*> OrderOf(const TSPBase& Root) {
    std::vector<TSPBase*> order;
    for (const TRTProcEntry& entry : Root.ProcessList) {
        order.push_back(entry.Node);
    }
    return order;
}

TEST_F(SignalGraphTest, ReconnectingAnInputReplacesTheOldLinkOnBothSides) {
    TInputChannelSum first;
    TInputChannelSum second;
    TMixNode node;
    ASSERT_TRUE(node.ConnectInput(0, 0, &first));
    // An input holds one link at most, so the second call has to drop the first. The source's port
    // list must lose its entry as well, or it would go on pointing at a node that no longer
    // listens.
    ASSERT_TRUE(node.ConnectInput(0, 1, &second));
    ASSERT_EQ(node.InputPorts[0].NumConnections(), 1);
    EXPECT_EQ(node.InputPorts[0].Connections[0].Peer, &second);
    EXPECT_EQ(node.InputPorts[0].Connections[0].PeerPort, 1);
    EXPECT_EQ(first.OutputPorts[0].NumConnections(), 0);
    EXPECT_EQ(second.OutputPorts[1].NumConnections(), 1);
}

TEST_F(SignalGraphTest, AnOutputBeyondTheNodesOutputsIsRefused) {
    TInputChannelSum source;
    TMixNode node;
    // The outputs count from 0, so the number of outputs is itself the first index that does not
    // exist.
    EXPECT_FALSE(source.AddOutputLink(0, source.NumOutputs(), &node));
    EXPECT_FALSE(node.ConnectInput(0, 2, &source));
    EXPECT_EQ(node.InputPorts[0].NumConnections(), 0);
    // A refused link must not leave one half behind, neither at the node's input nor at any output
    // of the source.
    for (const TSPIOPort& port : source.OutputPorts) {
        EXPECT_EQ(port.NumConnections(), 0);
    }
}

TEST_F(SignalGraphTest, AGraphWithoutDelaysRunsEveryNodeOnceInDepthFirstOrder) {
    // source -> a -> c, source -> b -> c, c -> out: a diamond whose source is reached twice.
    TInputChannelSum source;
    TMixNode a(2.0);
    TMixNode b(3.0);
    TMixNode c;
    TOutPutChannelSum out;
    a.ConnectInput(0, 0, &source);
    b.ConnectInput(0, 0, &source);
    c.ConnectInput(0, 0, &a);
    c.ConnectInput(1, 0, &b);
    out.ConnectInput(0, 0, &c);
    // The routes come first, since the order is built along them; changing a connection afterwards
    // would call for both steps again.
    ASSERT_TRUE(out.BuildAudioRoutes(0, false));
    out.BuildProcessOrder();
    // A node is listed once everything behind its inputs is. From out the walk goes through c to a
    // and down to the source, then back up to b, where the source is already listed and is not
    // added again.
    EXPECT_EQ(OrderOf(out), (std::vector<TSPBase*>{&source, &a, &b, &c, &out}));

    FeedLeft(source, {1.0, -0.5});
    EXPECT_TRUE(out.RunProcessList());
    // The left sample 1.0 becomes 2.0 in a and 3.0 in b, and c adds them to 5.0. In the same way
    // -0.5 gives -1.0 - 1.5 = -2.5, and the third sample, which was not fed, stays zero.
    EXPECT_DOUBLE_EQ(LeftOut(out)[0], 5.0);
    EXPECT_DOUBLE_EQ(LeftOut(out)[1], -2.5);
    EXPECT_DOUBLE_EQ(LeftOut(out)[2], 0.0);
}

TEST_F(SignalGraphTest, ADelayOutsideALoopOutputsItsInputOneSampleLate) {
    TInputChannelSum source;
    TSPOneSampleDelay delay;
    delay.InitialValue = 0.25f;
    delay.SetNumVoices(1);
    TOutPutChannelSum out;
    delay.ConnectInput(0, 0, &source);
    out.ConnectInput(0, 0, &delay);
    ASSERT_TRUE(out.BuildAudioRoutes(0, false));
    out.BuildProcessOrder();

    const int32_t frames = out.Context->BlockLength;
    std::vector<double> input(static_cast<std::size_t>(2 * frames));
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A rising ramp gives every sample its own value, so a delay that is off by one cannot
        // pass by chance.
        input[i] = static_cast<double>(i + 1);
    }
    std::vector<double> output;
    // Two blocks are needed to cover the seam: the first output of the second block must be the
    // last input of the first.
    for (int block = 0; block < 2; ++block) {
        FeedLeft(source, {input.begin() + block * frames, input.begin() + (block + 1) * frames});
        out.RunProcessList();
        const std::vector<double> left = LeftOut(out);
        output.insert(output.end(), left.begin(), left.end());
    }
    EXPECT_DOUBLE_EQ(output[0], 0.25);
    for (std::size_t i = 1; i < output.size(); ++i) {
        // Stops at the first wrong sample, because one slip would make all later ones fail too.
        ASSERT_DOUBLE_EQ(output[i], input[i - 1]) << "sample " << i;
    }
}

TEST_F(SignalGraphTest, PreparingTheOrderTellsTheObjectsHowTheirPortsAreRouted) {
    // source -> node input 0 carries audio; control, a node with nothing behind it, reaches
    // input 1 without an audio route; node output 0 feeds out alone, or out and after as well.
    for (const bool twoRoutes : {false, true}) {
        TInputChannelSum source;
        TMixNode control;
        TMixNode node;
        TMixNode after;
        TOutPutChannelSum out;
        node.ConnectInput(0, 0, &source);
        node.ConnectInput(1, 0, &control);
        out.ConnectInput(0, 0, &node);
        if (twoRoutes) {
            after.ConnectInput(0, 0, &node);
            out.ConnectInput(1, 0, &after);
        }
        ASSERT_TRUE(out.BuildAudioRoutes(0, false));
        // The request goes to this node alone and works from the routes built just before, without
        // a process order. It writes its findings into the object of each voice, where they are
        // read below.
        node.HandleRequest(34, 0);
        const TDSPControl* object = node.VoiceObject(0);
        EXPECT_FALSE(object->Input0Unrouted) << "an audio route takes input 0";
        EXPECT_TRUE(object->Input1Unrouted) << "input 1 is live without a route";
        // With after connected as well, output 0 has two takers, so the object can no longer count
        // on a single route.
        EXPECT_EQ(object->Output0SingleRoute, !twoRoutes);

        // A source whose output is switched off leaves the input dead.
        control.OutputPorts[0].Disabled = true;
        // Disabling the port does not update the object by itself; the flag changes only when the
        // request is handled again.
        node.HandleRequest(34, 0);
        EXPECT_FALSE(node.VoiceObject(0)->Input1Unrouted);
    }
}

TEST_F(SignalGraphTest, ADelayThatResetsOnNotesRestartsTheVoicesWithANewNoteOn) {
    struct Case {
        const char* What;
        bool ResetOnNote;
        uint8_t Status;
        uint8_t Flag;
        bool Taken;      // the node took its owner's records (request 13)
        bool NewContext; // the voices are started by a new context instead of request 24
        bool Restarts;
    };
    // Status 0x90 is a MIDI note-on and 0x80 a note-off. The first two rows restart, and each of
    // the others breaks one condition: the flag is already set, the status is a note-off, the
    // record was not taken over, or the setting is off.
    const Case cases[] = {
        {"a new note-on", true, 0x90, 0, true, false, true},
        {"a new note-on and a new context", true, 0x90, 0, true, true, true},
        {"a note-on the voice has taken up", true, 0x90, 1, true, false, false},
        {"a note-off", true, 0x80, 0, true, false, false},
        {"a note-on not taken from the owner", true, 0x90, 0, false, false, false},
        {"a delay that does not reset on notes", false, 0x90, 0, true, false, false},
    };
    for (const Case& c : cases) {
        TInputChannelSum source;
        TSPOneSampleDelay delay;
        // The first value is the initial sample, the second switches the reset on notes.
        delay.SetValues({0.25, c.ResetOnNote ? 1.0 : 0.0});
        delay.SetNumVoices(1);
        TOutPutChannelSum out;
        delay.ConnectInput(0, 0, &source);
        out.ConnectInput(0, 0, &delay);
        ASSERT_TRUE(out.BuildAudioRoutes(0, false));
        out.BuildProcessOrder();
        // The whole block is 3.0, so that is the sample held at its end; it differs from the
        // initial 0.25 and from the 4.0 fed later, which lets the outputs below tell the cases
        // apart.
        FeedLeft(source, std::vector<double>(static_cast<std::size_t>(out.Context->BlockLength), 3.0));
        out.RunProcessList();
        ASSERT_DOUBLE_EQ(LeftOut(out)[0], 0.25) << c.What;

        TCuSignalProcessor::TSPVoiceRecords owner{};
        // Only the first voice gets a record, as the delay has one voice.
        owner[0] = {c.Status, c.Flag};
        delay.OwnerVoices = &owner;
        // Setting the pointer is not enough: the delay acts on the records it took over with this
        // request, as the row with Taken off shows.
        if (c.Taken) {
            delay.HandleRequest(13, 0);
        }
        if (c.NewContext) {
            // A new context gives the object new buffers, which the built order does not know:
            // the held sample tells.
            delay.SetContext(delay.Context);
            EXPECT_DOUBLE_EQ(delay.VoiceObject(0)->Output, 0.25) << c.What;
            continue;
        }
        delay.HandleRequest(24, 0);
        FeedLeft(source, {4.0});
        out.RunProcessList();
        // Without a restart the last sample of the first block comes out first.
        EXPECT_DOUBLE_EQ(LeftOut(out)[0], c.Restarts ? 0.25 : 3.0) << c.What;
        // The new input comes out one sample late whether or not the voice was restarted; a
        // restart replaces only the held sample.
        EXPECT_DOUBLE_EQ(LeftOut(out)[1], 4.0) << c.What;
    }
}

TEST_F(SignalGraphTest, TheObjectsEventRatesMakeAProcessorMonoOrPolyAndSubsampledOrPerSample) {
    struct Case {
        std::vector<int16_t> Lengths; // CounterBLength of each voice's object
        bool MonoTimed;
        bool MonoSubsampled;
        bool MonoPerSample;
        bool PolySubsampled;
        bool PolyPerSample;
    };
    // In these rows a processor is mono when its first voice has a length and all others have 0,
    // so {2, 0, 0} is mono but {0, 3} is not. Beyond that a length above 1 means subsampled, and
    // lengths of 0 and 1 mean per sample: {1, 3} is poly and subsampled, {1, 1} poly and per
    // sample.
    const Case cases[] = {
        {{0}, false, false, false, false, true},      {{1}, true, false, true, false, false},
        {{4}, true, true, false, false, false},       {{1, 1}, false, false, false, false, true},
        {{1, 3}, false, false, false, true, false},   {{0, 3}, false, false, false, true, false},
        {{2, 0, 0}, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        TMixNode node;
        // The voices must exist before their objects can be given a length, one voice for each
        // number in the row.
        node.SetNumVoices(static_cast<int16_t>(c.Lengths.size()));
        for (std::size_t v = 0; v < c.Lengths.size(); ++v) {
            node.VoiceObject(static_cast<int16_t>(v))->CounterBLength = c.Lengths[v];
        }
        const std::string what = testing::PrintToString(c.Lengths);
        EXPECT_EQ(node.IsMonoTimed(), c.MonoTimed) << what;
        EXPECT_EQ(node.IsMonoSubsampled(), c.MonoSubsampled) << what;
        EXPECT_EQ(node.IsMonoPerSample(), c.MonoPerSample) << what;
        EXPECT_EQ(node.IsPolySubsampled(), c.PolySubsampled) << what;
        EXPECT_EQ(node.IsPolyPerSample(), c.PolyPerSample) << what;
    }
}

// A loop source -> mix -> (n - 2 unity nodes) -> delay -> mix, so that the delay's chain has n
// entries: y[t] = x[t] + 0.5 y[t - 1]. Fused, the nodes after the delay take over every entry
// behind them, so that the chain runs them as one.
class FeedbackChain : public SignalGraphTest, public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(FeedbackChain, GivesWhatTheRecursionGives) {
    const auto [entries, fused] = GetParam();
    // Nine is more than the longest chain here can offer, so a fused node always takes all that is
    // behind it; with 0 it takes nothing.
    const int32_t takes = fused ? 9 : 0;
    TInputChannelSum source;
    // Input 0, the source, passes unchanged and input 1, the delay, is halved, which gives the 0.5
    // of the recursion.
    TMixNode mix(1.0, 0.5, takes);
    TSPOneSampleDelay delay;
    delay.Mode = 0; // without the denormal noise, so that the values are exact
    delay.SetNumVoices(1);
    std::vector<std::unique_ptr<TMixNode>> unity;
    TSPBase* last = &mix;
    // With two entries this loop does not run and last remains the mix itself, so the delay reads
    // straight from it.
    for (int i = 0; i < entries - 2; ++i) {
        unity.push_back(std::make_unique<TMixNode>(1.0, 1.0, takes));
        unity.back()->ConnectInput(0, 0, last);
        last = unity.back().get();
    }
    TOutPutChannelSum out;
    mix.ConnectInput(0, 0, &source);
    mix.ConnectInput(1, 0, &delay);
    delay.ConnectInput(0, 0, last);
    out.ConnectInput(0, 0, &mix);
    ASSERT_TRUE(out.BuildAudioRoutes(0, false));
    out.BuildProcessOrder();
    // The mix and the unity nodes are missing because the delay runs them sample by sample inside
    // its own entry; listing them again would process them twice.
    EXPECT_EQ(OrderOf(out), (std::vector<TSPBase*>{&source, &delay, &out}));
    // Unfused, the chain counts the delay, the mix and n - 2 unity nodes, which is n. Fused,
    // everything after the delay shrinks to one entry, leaving 2 whatever n is.
    EXPECT_EQ(static_cast<TDSPOneSampleDelay*>(delay.VoiceObject(0))->ChainLength, fused ? 2 : entries);

    const int32_t frames = out.Context->BlockLength;
    // Declared outside the loop over the blocks, so the recursion carries on across their borders
    // just as the delay's held sample must.
    double expected = 0.0;
    for (int block = 0; block < 3; ++block) {
        std::vector<double> input(static_cast<std::size_t>(frames));
        for (int32_t i = 0; i < frames; ++i) {
            // A pulse falls on every seventh sample, counted through all blocks. The output starts
            // 1, 0.5, 0.25, has fallen to 0.015625 at sample 6 and becomes 1 + 0.0078125 at sample
            // 7, so leftovers of earlier pulses are checked too.
            input[static_cast<std::size_t>(i)] = (block * frames + i) % 7 == 0 ? 1.0 : 0.0;
        }
        FeedLeft(source, input);
        out.RunProcessList();
        const std::vector<double> left = LeftOut(out);
        for (int32_t i = 0; i < frames; ++i) {
            expected = input[static_cast<std::size_t>(i)] + 0.5 * expected;
            ASSERT_DOUBLE_EQ(left[static_cast<std::size_t>(i)], expected)
                << "block " << block << " sample " << i;
        }
    }
}

// Five lengths, each with and without fusing, make ten runs; a length of 2 is the shortest loop
// possible, just the delay and the mix.
INSTANTIATE_TEST_SUITE_P(Entries, FeedbackChain,
                         testing::Combine(testing::Values(2, 3, 4, 5, 6), testing::Bool()));

TEST_F(SignalGraphTest, RunsOfProcessorsFuseAsFarAsTheirFirstObjectTakesThem) {
    struct Case {
        const char* What;
        std::vector<int32_t> Takes;     // each node's answer; -1 for a node that is no processor
        std::vector<std::size_t> Sizes; // how many nodes each entry runs
    };
    // An answer is the number of following entries a node would take into its own. In {1, 2, 0, 0}
    // the second node takes both nodes after it and the first stays alone, hence sizes 1 and 3. In
    // {2, 2, 0, 0} the first node takes two and leaves the last one by itself. The 7 has only one
    // entry behind it and becomes 1, and in {3, -1, 1, 0} the second node stops the first from
    // taking anything.
    const Case cases[] = {
        {"nobody takes anything", {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"the largest answer wins", {1, 2, 0, 0}, {1, 3}},
        {"a tie goes to the first run", {2, 2, 0, 0}, {3, 1}},
        {"an answer is cut to the run behind", {0, 0, 7, 0}, {1, 1, 2}},
        {"a node that is no processor ends a run", {3, -1, 1, 0}, {1, 1, 2}},
        {"runs fuse one after the other", {1, 0, 1, 0}, {2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<TSPBase>> nodes;
        std::vector<const TSPBase*> ran;
        TRTProcsList list;
        for (const int32_t takes : c.Takes) {
            if (takes < 0) {
                nodes.push_back(std::make_unique<TInputChannelSum>());
            } else {
                nodes.push_back(std::make_unique<TMixNode>(1.0, 1.0, takes));
            }
            TSPBase* node = nodes.back().get();
            // The closure keeps a plain pointer, which stays good because nodes owns the objects
            // until the end of the case.
            list.push_back({[&ran, node] { ran.push_back(node); }, node});
        }
        // The temporary node only lends its method; what is grouped is the list passed in, which
        // is changed in place.
        TMixNode().GroupChains(list, 0, true);
        for (const TRTProcEntry& entry : list) {
            entry.Process();
        }
        std::vector<const TSPBase*> all;
        for (const auto& node : nodes) {
            all.push_back(node.get());
        }
        // Fusing may change the number of entries but not what runs: a fused entry still calls its
        // nodes one by one in their old order.
        EXPECT_EQ(ran, all) << c.What << ": every node runs once, in order";
        ASSERT_EQ(list.size(), c.Sizes.size()) << c.What;
        std::size_t next = 0;
        for (std::size_t e = 0; e < list.size(); ++e) {
            EXPECT_EQ(list[e].Node, all[next]) << c.What << ": entry " << e << " is its run's first";
            // Steps over the nodes inside this entry to the first node of the next; for sizes 1
            // and 3 the starts are 0 and 1.
            next += c.Sizes[e];
        }
    }
}

TEST_F(SignalGraphTest, AStoredDelayIsReadByTheVersionThatStoredIt) {
    struct Case {
        const char* Version;
        float Initial;
        int16_t Mode;
        bool ResetOnNote;
    };
    const Case cases[] = {
        {"1.62", 0.0f, 2, false}, // before the settings were stored: the defaults stay
        {"1.63", 0.75f, 3, true}, // the initial value as a float
        {"1.72", 1.5f, 4, true},  // the initial value as its text
    };
    for (const Case& c : cases) {
        TMemoryStream stream;
        // This compares text, not numbers, which works because the versions used here all have one
        // digit, a point and two digits.
        if (std::string(c.Version) < "1.72") {
            WriteFloat(stream, 0.75f);
            WriteUInt8(stream, 1);
            WriteInt16(stream, 3);
        } else {
            WriteStr8(stream, "1.5");
            WriteUInt8(stream, 1);
            WriteInt16(stream, 4);
        }
        // Writing has left the position at the end, so without going back the node would find
        // nothing to read.
        stream.SetPosition(0);
        TSPOneSampleDelay delay;
        delay.LoadNode(stream, c.Version);
        EXPECT_FLOAT_EQ(delay.InitialValue, c.Initial) << c.Version;
        EXPECT_EQ(delay.Mode, c.Mode) << c.Version;
        EXPECT_EQ(delay.ResetOnNote, c.ResetOnNote) << c.Version;
        if (std::string(c.Version) == "1.62") {
            // The data was written for this version too, so a position of 0 shows that the node
            // left it untouched.
            EXPECT_EQ(stream.Position(), 0);
        }
    }
}

// A node of one input and one output that keeps every event it receives.
class TEventSink : public TSPBase {
public:
    TEventSink() { SetPorts(1, 1); }
    void ReceiveEvent(const TSPEvent& Event) override {
        // The base class handles the event as for an ordinary node; the sink only adds a copy to
        // its list.
        TSPBase::ReceiveEvent(Event);
        Received.push_back(Event);
    }
    std::vector<TSPEvent> Received;
};

TEST_F(SignalGraphTest, EventsReachTheInputsThatNoAudioRouteTakes) {
    struct Case {
        const char* What;
        bool Routed;
        bool Disabled;
        bool Reachable;
        bool Receives;
    };
    const Case cases[] = {
        {"an input of events", false, false, true, true},
        {"an input an audio route takes", true, false, true, false},
        {"a disabled input", false, true, true, false},
        {"an input of a node no walk reached", false, false, false, false},
    };
    for (const Case& c : cases) {
        TEventSink sender;
        sender.SetNumVoices(2);
        TEventSink target;
        ASSERT_TRUE(target.ConnectInput(0, 0, &sender));
        // The flags are set by hand in place of the walk that would normally find them, so each
        // row differs from the first in one flag only.
        target.InputPorts[0].Routed = c.Routed;
        target.InputPorts[0].Disabled = c.Disabled;
        target.Reachable = c.Reachable;
        // The request is handled after the flags are final and before the event is sent, because
        // the sender decides from them who receives it.
        sender.HandleRequest(19, 0);
        TSPEvent event{0.75};
        sender.SendEventAllVoices(event, 0);
        if (c.Receives) {
            // The sender has two voices, so one call delivers two events, numbered 0 and 1 in that
            // order.
            ASSERT_EQ(target.Received.size(), 2u) << c.What << ": once for each voice";
            EXPECT_EQ(target.Received[0].Voice, 0);
            EXPECT_EQ(target.Received[1].Voice, 1);
            EXPECT_EQ(target.InputPorts[0].Value, 0.75) << c.What;
        } else {
            EXPECT_TRUE(target.Received.empty()) << c.What;
            // A target that is passed over must not see the value at its port either.
            EXPECT_EQ(target.InputPorts[0].Value, 0.0) << c.What;
        }
    }
}

TEST_F(SignalGraphTest, AnEventRouteGoesWithItsTarget) {
    TEventSink sender;
    {
        // The inner block makes the target die before the sender, which is the order that could
        // leave a route pointing at nothing.
        TEventSink target;
        target.ConnectInput(0, 0, &sender);
        target.InputPorts[0].Routed = false;
        sender.BuildOutputRoutes();
        // Confirms that a route really existed, as otherwise the empty list after the block would
        // prove nothing.
        ASSERT_EQ(sender.OutputRoutes.size(), 1u);
    }
    EXPECT_TRUE(sender.OutputRoutes.empty());
    TSPEvent event{1.0};
    sender.SendVoiceEvent(event, 0); // under AddressSanitizer: touches no freed node
}

TEST_F(SignalGraphTest, DeadInputsLoseTheirValue) {
    struct Case {
        const char* What;
        bool Connected;
        bool InputDisabled;
        bool SourceReachable;
        bool SourceOutputDisabled;
        bool Keeps;
    };
    const Case cases[] = {
        {"a connection from a reachable source", true, false, true, false, true},
        {"no connection", false, false, true, false, false},
        {"a disabled input", true, true, true, false, false},
        {"a source no walk reached", true, false, false, false, false},
        {"a disabled output of the source", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        TEventSink source;
        TEventSink node;
        if (c.Connected) {
            node.ConnectInput(0, 0, &source);
        }
        // Stands for a value that an earlier event left at the port; the request has to decide
        // whether it may stay.
        node.InputPorts[0].Value = 0.5;
        node.InputPorts[0].Disabled = c.InputDisabled;
        // These two flags belong to the other end of the link, so the node has to look beyond its
        // own port.
        source.Reachable = c.SourceReachable;
        source.OutputPorts[0].Disabled = c.SourceOutputDisabled;
        node.HandleRequest(26, 0);
        EXPECT_EQ(node.InputPorts[0].Value, c.Keeps ? 0.5 : 0.0) << c.What;
    }
}

// source -> A -> out, with a loop A -> B -> A and a node C outside it that feeds B.
struct LoopGraph {
    // The nodes below are all built before this body runs, although they are declared after it, so
    // linking them here is in order.
    LoopGraph() {
        a.ConnectInput(0, 0, &source);
        a.ConnectInput(1, 0, &b);
        b.ConnectInput(0, 0, &a);
        b.ConnectInput(1, 0, &c);
        c.ConnectInput(0, 0, &source);
        out.ConnectInput(0, 0, &a);
    }
    TInputChannelSum source;
    TMixNode a;
    TMixNode b;
    TMixNode c;
    TOutPutChannelSum out;
};

TEST_F(SignalGraphTest, TracingALoopMarksItsInputsAndDependenceFollowsThemOnly) {
    LoopGraph g;
    // Tracing relies on the routes, so they are built first; the loop does not make this step
    // fail, although it contains no delay.
    ASSERT_TRUE(g.out.BuildAudioRoutes(0, false));
    int32_t counter = 0;
    // Start and target are the same node, so the search succeeds only if some path leads back to
    // A.
    ASSERT_TRUE(g.a.TraceEventSources(&g.a, counter));
    EXPECT_TRUE(g.a.InputPorts[1].TargetMarked) << "A's input from B closes the loop";
    EXPECT_TRUE(g.b.InputPorts[0].TargetMarked) << "B's input from A lies on the loop";
    EXPECT_FALSE(g.a.InputPorts[0].TargetMarked) << "the source is not on the loop";
    EXPECT_FALSE(g.b.InputPorts[1].TargetMarked) << "C is not on the loop";

    // A node on a loop depends on itself, because its own output comes back through the marked
    // inputs.
    EXPECT_TRUE(g.a.DependsOn(&g.a));
    EXPECT_TRUE(g.a.DependsOn(&g.b));
    EXPECT_TRUE(g.b.DependsOn(&g.a));
    // Neither lies on the loop: the walk goes round it once and ends.
    EXPECT_FALSE(g.a.DependsOn(&g.c));
    // Both the source and C do feed the loop, but through unmarked inputs, and dependence follows
    // the marked ones only.
    EXPECT_FALSE(g.a.DependsOn(&g.source));
    // The guards keep a walk from circling forever; one left set would cut short a later walk at
    // that node.
    EXPECT_FALSE(g.a.Busy || g.b.Busy) << "every guard is cleared again";
}

TEST_F(SignalGraphTest, ANodeThatSawALoopMarksItsInputsOnItWhenTheOrderWalkIsPrepared) {
    LoopGraph g;
    ASSERT_TRUE(g.out.BuildAudioRoutes(0, false));
    // Building the routes is what notices the loop: A is flagged as the place where it was seen,
    // and C, which merely feeds it, is not.
    ASSERT_TRUE(g.a.FeedbackSeen);
    ASSERT_FALSE(g.c.FeedbackSeen);

    // C is asked before A, so that marks made on A's behalf cannot be mistaken for something C
    // did.
    g.c.HandleRequest(34, 0);
    EXPECT_FALSE(g.c.InputPorts[0].TargetMarked) << "C saw no loop";
    g.a.HandleRequest(34, 0);
    EXPECT_TRUE(g.a.InputPorts[1].TargetMarked);
    // A's request marks the whole loop, including the input of B, and not just A's own port.
    EXPECT_TRUE(g.b.InputPorts[0].TargetMarked);
    EXPECT_FALSE(g.a.InputPorts[0].TargetMarked);
    EXPECT_FALSE(g.b.InputPorts[1].TargetMarked);
}

TEST_F(SignalGraphTest, ALiveSinkIsAnEnabledOutputSumReachedOverEnabledInputs) {
    struct Case {
        const char* What;
        bool SinkEnabled;
        bool SinkInputDisabled;
        bool Connected;
        bool Live;
    };
    const Case cases[] = {
        {"a sink behind the loop", true, false, true, true},
        {"a sink that is not enabled", false, false, true, false},
        {"a disabled input of the sink", true, true, true, false},
        {"only the loop, no sink", true, false, false, false},
    };
    for (const Case& c : cases) {
        TMixNode a;
        TMixNode b;
        TOutPutChannelSum sink;
        b.ConnectInput(0, 0, &a);
        // The sink hangs on B, so A reaches it only through the loop, and the search must neither
        // circle between the two nor miss it.
        a.ConnectInput(1, 0, &b);
        if (c.Connected) {
            sink.ConnectInput(0, 0, &b);
        }
        sink.Enabled = c.SinkEnabled;
        sink.InputPorts[0].Disabled = c.SinkInputDisabled;
        EXPECT_EQ(a.HasLiveSink(), c.Live) << c.What;
        // The start node itself must be enabled too, so even the first row, with its live sink,
        // now answers false.
        a.Enabled = false;
        EXPECT_FALSE(a.HasLiveSink()) << c.What << ": a node that is not enabled";
    }
}

} // namespace

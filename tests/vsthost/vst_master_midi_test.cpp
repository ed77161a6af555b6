#include "support/allocation_counter.h"
#include "vst_master_fixture.h"

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

struct HostCall {
    int32_t code;
    double value1;
    bool operator==(const HostCall&) const = default;
};

void DrainWindowThread() {
    while (ProcessPostedMessages() > 0) {
    }
}

TEST_F(VstMasterTest, AutomationFromThePluginThreadReachesTheHostInOrderWithoutAllocating) {
    TestVstVariant variant("params8+automate");
    auto master = Wrap();
    std::vector<HostCall> calls;
    master->HostCallback = [&](TDSPPLuginX*, int32_t Code, THostText, int32_t, int32_t, double Value1,
                               double) {
        calls.push_back({Code, Value1});
    };
    std::atomic<int64_t> allocations{0};
    const auto queue = master->Host->OnParamChange;
    master->Host->OnParamChange = [&](int Index, float Value) {
        StartCountingAllocations();
        queue(Index, Value);
        allocations += StopCountingAllocations();
    };
    // The first run grows the postback queue to its working size.
    master->Host->Dispatch(effVendorSpecific, 0, 10000);
    DrainWindowThread();
    calls.clear();
    allocations = 0;

    master->Host->Dispatch(effVendorSpecific, 0, 10000);
    EXPECT_TRUE(calls.empty()) << "nothing reaches the host on the plug-in's thread";
    DrainWindowThread();
    EXPECT_EQ(allocations, 0);
    ASSERT_EQ(calls.size(), 20000u);
    for (std::size_t n = 0; n < 10000; ++n) {
        ASSERT_EQ(calls[2 * n], (HostCall{2035, 15.0 + static_cast<double>(n % 8)})) << n;
        ASSERT_EQ(calls[2 * n + 1].code, 2070) << n;
    }
}

TEST_F(VstMasterTest, AutomationWithoutACallbackChangesTheParametersAndOutlivesNoWrapper) {
    TestVstVariant variant("params8+automate");
    auto master = Wrap();
    master->Host->Dispatch(effVendorSpecific, 0, 16);
    DrainWindowThread();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(master->GetParamNormalized(15 + k), static_cast<float>(8 + k) / 1000.0f) << k;
    // Changes still queued when the wrapper goes are dropped with it.
    master->Host->Dispatch(effVendorSpecific, 0, 16);
    master.reset();
    DrainWindowThread();
}

// The same message on every channel, "B0 79 00" to "BF 79 00".
std::vector<std::string> OnEveryChannel(const char* controller) {
    std::vector<std::string> messages;
    for (int channel = 0; channel < 16; ++channel) {
        char text[12];
        std::snprintf(text, sizeof text, "B%X %s 00", channel, controller);
        messages.push_back(text);
    }
    return messages;
}

TEST_F(VstMasterTest, MidiReachesThePluginInTheFormsItExpects) {
    using Send = std::function<void(TVSTPluginMaster&)>;
    const auto data = [](TPluginMidiEvent event) -> Send {
        return [event](TVSTPluginMaster& m) { m.ProcessMidiData(event); };
    };
    const auto event = [](TPluginMidiEvent event) -> Send {
        return [event](TVSTPluginMaster& m) { m.ProcessMidiEvent(event); };
    };
    struct Case {
        std::string name;
        bool programMode;
        Send send;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"RPN", false, data({20, 300, 1000, 0}), {"B0 65 02", "B0 64 2C", "B0 06 07", "B0 26 68"}},
        {"NRPN on channel 3",
         false,
         data({21, 300, 1000, 3}),
         {"B3 63 02", "B3 62 2C", "B3 06 07", "B3 26 68"}},
        {"pitch bend", false, data({224, 0, -8192, 0}), {"E0 00 00"}},
        {"channel pressure", false, data({208, 99, 0, 1}), {"D1 63 00"}},
        {"a named controller through its default alias", false, event({176, 74, 90, 0}), {"B0 4A 5A"}},
        {"program of a bank in MIDI program mode",
         true,
         event({192, 200, 3, 0}),
         {"B0 00 01", "B0 20 48", "C0 03 00"}},
        {"volume in MIDI program mode", true, event({176, 7, 100, 0}), {"B0 07 64"}},
        {"reset all controllers", false, event({176, 121, 0, 0}), OnEveryChannel("79")},
        {"controllers reset on one channel",
         false,
         [](TVSTPluginMaster& m) { m.ResetMidiState(5); },
         {"B5 79 00"}},
        {"all sound off", false, event({176, 120, 0, 0}), OnEveryChannel("78")},
        {"all notes off", false, event({176, 123, 0, 0}), OnEveryChannel("7B")},
        {"all sound off on channel 5", false, event({176, 120, 0, 5}), {"B5 78 00"}},
        {"all notes off on channel 5", false, event({176, 123, 0, 5}), {"B5 7B 00"}},
        {"sound off for every channel", false, [](TVSTPluginMaster& m) { m.AllSoundOff(0); },
         OnEveryChannel("78")},
        {"notes off past the last channel",
         false,
         [](TVSTPluginMaster& m) { m.AllNotesOff(40); },
         {"BF 7B 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestVstVariant variant("pass");
        auto master = Wrap();
        master->MidiProgramMode = c.programMode;
        const int before = master->Host->MidiQueue().Queued();
        c.send(*master);
        EXPECT_EQ(QueuedMessages(*master, before), c.expected);
    }
}

// Entry k names key k - 24, as the host lists them; a plug-in that names no key gives no list.
TEST_F(VstMasterTest, KeyNamesAreThePluginsOwn) {
    for (const bool names : {true, false}) {
        SCOPED_TRACE(names ? "named keys" : "no names");
        TestVstVariant variant(names ? "keynames" : "pass");
        auto master = Wrap();
        std::vector<std::string> list{"left over"};
        master->GetMidiKeyName(list);
        if (!names) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 24u + 128u);
        EXPECT_EQ(list[23], "");
        EXPECT_EQ(list[24], "Key 0");
        EXPECT_EQ(list[24 + 127], "Key 127");
    }
}

TEST_F(VstMasterTest, MidiProgramModeListsNumberedProgramsInOneBank) {
    TestVstVariant variant("pass");
    auto master = Wrap();
    master->MidiProgramMode = true;
    std::vector<std::string> programs;
    master->HandleHostMessage(2069, &programs, 0, 0, 0.0, 0.0);
    ASSERT_EQ(programs.size(), 128u);
    EXPECT_EQ(programs[3], "3-MIDI");
    std::vector<std::string> banks{"left over"};
    master->HandleHostMessage(2068, &banks, 0, 0, 0.0, 0.0);
    EXPECT_EQ(banks, std::vector<std::string>{"0-"});
    std::string name;
    master->HandleHostMessage(2067, &name, 0, 0, 41.0, 0.0);
    EXPECT_EQ(name, "41");
}

// The plug-in's own text of its parameter, cut to a controller's 20 characters; the framework's
// parameters keep the framework's text.
TEST_F(VstMasterTest, AControllerOfAPluginParameterShowsThePluginsText) {
    TestVstVariant variant("params8");
    auto master = Wrap();
    master->SetParamNormalized(16, 0.25f);
    std::string text;
    master->GetControllerDisplay(2, 16, text, 0.25);
    EXPECT_EQ(text, "0.250 of the whole");
    master->ControllerMap.DeleteMapping(cstCC, 20);
    master->ControllerMap.AddMapping(cstCC, 0, 16, 20);
    master->GetControllerDisplay(0, 20, text, 64);
    EXPECT_EQ(text, "0.250 of the whole");
    master->SetParamNormalized(16, 0.125f);
    master->GetControllerDisplay(0, 20, text, 64);
    EXPECT_EQ(text, "0.125 of the whole");
    master->GetControllerDisplay(2, TDSPPLuginX::kParamPan, text, 0.5);
    EXPECT_EQ(text.find("whole"), std::string::npos);
}

TEST_F(VstMasterTest, CopyProgramUsesThePluginsCopyOrCopiesByHand) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "plug-in copies" : "copied by hand");
        TestVstVariant variant(answers ? "params8+copy" : "params8");
        auto master = Wrap();
        master->SetParamNormalized(15, 0.25f);
        master->SetProgramName(0, "Lead");
        variant.Clear();
        EXPECT_EQ(master->CopyProgram(2), answers);
        EXPECT_EQ(master->CurrentProgram(), 2);
        EXPECT_EQ(master->Host->GetProgram(), 2);
        EXPECT_EQ(master->GetProgramName(2), "Lead");
        const std::vector<std::string> calls = variant.Calls();
        const auto written = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("setParameter", 0) == 0;
        });
        EXPECT_EQ(written, answers ? 0 : 8);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "setParameter 0 0.250000"), answers ? 0 : 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "30 2 0 0"), 1);
    }
}

} // namespace

/*
 * Loads a small test plug-in into the host class and checks the calls it receives, the answers it
 * gets back and what remains after unloading. The variant is made before the host and outlives it,
 * so it picks the plug-in's behaviour at load and its log can still be read once the host is gone.
 * Clearing the log between steps ties each comparison to a single action. Some tests call the
 * host's static callback directly, in the plug-in's place.
 */
#include "platform/fp_environment.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_test_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

bool LibraryStillLoaded(const std::string& path) {
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process.
    // That handle adds a reference, which is given back at once so the question itself doesn't
    // keep the library loaded.
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Blocks of one millisecond, rounded down to whole frames: 44100 / 1000 gives 44, and 96000 gives
// 96.
TDSPContext ContextAt(int rate) {
    TDSPContext context;
    SetupDSPContext(context, rate, rate / 1000);
    return context;
}

// Opened, told the rate and block size, then switched on; switched off only once it was on.
TEST(VstHost, LoadRateChangeAndFreeSendTheirCallsInOrder) {
    TestVstVariant variant("pass");
    {
        TVSTPlugin host;
        host.LoadPlugin(kTestVstPlugin);
        ASSERT_TRUE(host.Loaded());
        // Each line is an opcode with its index, value and float argument. The rate therefore
        // stands last in "10 0 0 44100", while the block size is the value in "11 0 44 0".
        EXPECT_EQ(variant.Calls(),
                  (Calls{"entry pass", "0 0 0 0", "10 0 0 44100", "11 0 44 0", "2 0 0 0", "12 0 1 0",
                         "48 0 0 0", "47 0 0 0", "51 0 0 0 receiveVstMidiEvent"}));
        EXPECT_EQ(host.PluginName(), "Test pass");
        EXPECT_EQ(host.VendorName(), "Sonwick Tests");
        EXPECT_EQ(host.PluginVersion(), 7);
        EXPECT_TRUE(host.HasEditor());
        EXPECT_TRUE(host.CanReplacing());
        EXPECT_FALSE(host.IsSynth());
        EXPECT_FALSE(host.WantsMidi());

        variant.Clear();
        host.SetAudioFormat({2, 96000, 32}, ContextAt(96000));
        // A plug-in that is running is switched off before its rate and block size change, and
        // switched on again afterwards.
        EXPECT_EQ(variant.Calls(), (Calls{"12 0 0 0", "10 0 0 96000", "11 0 96 0", "12 0 1 0"}));
        EXPECT_EQ(host.BlockLength(), 96);
        // Emptied just before the host goes, so the log below holds only what its destructor sent:
        // off, then close.
        variant.Clear();
    }
    EXPECT_EQ(variant.Calls(), (Calls{"12 0 0 0", "1 0 0 0"}));
    EXPECT_FALSE(LibraryStillLoaded(kTestVstPlugin));
}

// Asked for its rate and block size, from its entry on, the host answers what the next block
// brings, and no block brings more frames than the plug-in was told.
TEST(VstHost, RateAndBlockSizeAnswersAreWhatTheNextBlockBrings) {
    TestVstVariant variant("askformat+blocklog");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    ASSERT_TRUE(host.Loaded());
    host.Process(TVstProcessMode::Offline);
    host.SetAudioFormat({2, 48000, 32}, ContextAt(48000));
    // Asks for 1000 frames, but the plug-in was told 48, and 48 is what it gets.
    host.Process(TVstProcessMode::Offline, 1000);
    Calls asked;
    // Keeps the plug-in's questions, the blocks and the block size calls; the rest of the log has
    // no part in this order.
    for (const std::string& call : variant.Calls())
        if (call.rfind("format ", 0) == 0 || call.rfind("process ", 0) == 0 || call.rfind("11 ", 0) == 0)
            asked.push_back(call);
    // The first answer, 44100 and 44, is given inside the plug-in's entry, before the host has
    // sent its block size. After the change both the answer and the block follow the new 48.
    EXPECT_EQ(asked, (Calls{"format 44100 44", "11 0 44 0", "format 44100 44", "process 44", "11 0 48 0",
                            "format 48000 48", "process 48"}));
}

TEST(VstHost, LibrariesThatAreNoUsableEffectStayUnloaded) {
    struct Case {
        std::string variant, library, reason;
        bool closed; // the plug-in made an instance, which the host closes again
    };
    // The first four never yield an instance, so there is nothing to close. The last three return
    // one whose declared counts are refused, and it has to be closed although it was never opened.
    const std::vector<Case> cases = {
        {"null", kTestVstPlugin, "its entry returned no effect", false},
        {"magic", kTestVstPlugin, "its entry returned no effect", false},
        {"pass", kNoEntryPlugin, "it has no VST entry point", false},
        {"pass", "/nonexistent/plugin.so", "it has no VST entry point", false},
        {"absurd-inputs", kTestVstPlugin, "it declares -1 inputs", true},
        {"absurd-outputs", kTestVstPlugin, "it declares 5000 outputs", true},
        {"absurd-programs", kTestVstPlugin, "it declares 100000 programs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant + " " + c.library);
        TestVstVariant variant(c.variant);
        {
            TVSTPlugin host;
            host.LoadPlugin(c.library);
            EXPECT_FALSE(host.Loaded());
            EXPECT_EQ(host.FailureReason(), c.reason);
            EXPECT_EQ(host.Effect(), nullptr);
            // A host with nothing loaded still answers, with a fixed name and zero, instead of
            // calling into a plug-in.
            EXPECT_EQ(host.GetParamName(0), "Not loaded");
            EXPECT_EQ(host.Dispatch(effGetVstVersion), 0);
            EXPECT_FALSE(LibraryStillLoaded(c.library));
        }
        // Read after the host is destroyed, so a second close from its destructor would be counted
        // as well.
        const Calls calls = variant.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "0 0 0 0"), 0) << "opened";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "1 0 0 0"), c.closed ? 1 : 0);
    }
}

TEST(VstHost, ParametersAreCappedAndNamed) {
    TestVstVariant variant("params5000");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    ASSERT_TRUE(host.Loaded());
    // The plug-in declares 5000 parameters and the host keeps 3000, so 2999 is the last valid
    // index.
    EXPECT_EQ(host.ParamCount(), 3000);
    EXPECT_EQ(host.GetParamName(2999), "P2999");
    EXPECT_EQ(host.GetParamName(3000), "Invalid_param");
    EXPECT_EQ(host.GetParamName(-1), "Invalid_param");
    // Starts outside the range of a parameter, so the 0.42 below must have been written by the
    // call.
    float value = -1;
    EXPECT_TRUE(host.GetParameter(42, value));
    EXPECT_FLOAT_EQ(value, 0.42f);
    EXPECT_FALSE(host.GetParameter(3000, value));
    EXPECT_EQ(host.GetParamDisplay(42), "0.42");
    EXPECT_EQ(host.GetProgramNameIndexed(3), "Program 3");
    EXPECT_EQ(host.GetProgramNameIndexed(4), "Invalid_prog");
}

TEST(VstHost, ProgramNamesAreCutForTwentyFourByteBuffers) {
    TestVstVariant variant("pass");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    ASSERT_TRUE(host.SetProgramName("A name that is much longer than any buffer"));
    // 23 characters arrive, which leaves the last of the 24 bytes for the terminating zero.
    EXPECT_EQ(variant.Calls().back(), "4 0 0 0 A name that is much lon");
}

TEST(VstHost, CallbackGivesTheHostsAnswers) {
    TestVstVariant variant("pass");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    AEffect* effect = host.Effect();
    // Plays the plug-in's side: each question goes through the static callback with the loaded
    // effect's record, as a plug-in would send it.
    const auto ask = [&](std::int32_t opcode, void* ptr = nullptr) {
        return TVSTPlugin::HostCallback(effect, opcode, 0, 0, ptr, 0);
    };
    EXPECT_EQ(ask(audioMasterVersion), 2);
    EXPECT_EQ(ask(audioMasterGetVendorVersion), 5000);
    EXPECT_EQ(ask(audioMasterGetLanguage), 1);
    EXPECT_EQ(ask(audioMasterGetSampleRate), 44100);
    char text[64] = {};
    EXPECT_EQ(ask(audioMasterGetVendorString, text), 1);
    EXPECT_STREQ(text, "Kestrane");
    EXPECT_EQ(ask(audioMasterGetProductString, text), 1);
    EXPECT_STREQ(text, "Sonwick");
    // Upper and lower case make no difference to the answer. The cast is needed because the
    // callback takes a plain void pointer.
    for (const char* yes : {"SizeWindow", "SIZEWINDOW", "sizewindow", "sendVstTimeInfo"})
        EXPECT_EQ(ask(audioMasterCanDo, const_cast<char*>(yes)), 1) << yes;
    EXPECT_EQ(ask(audioMasterCanDo, const_cast<char*>("fooBar")), -1);
    // A plug-in may call before the host knows its record.
    EXPECT_EQ(TVSTPlugin::HostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0), 2);
}

TEST(VstHost, TimeInfoCountsTheFramesProcessedAtTheHostsRate) {
    TestVstVariant variant("pass");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    host.SetAudioFormat({2, 48000, 32}, ContextAt(48000));
    for (int block = 0; block < 5; ++block)
        host.Process(TVstProcessMode::Offline);
    // The callback returns an integer, and for this opcode it carries the address of the host's
    // time record.
    const auto* time = reinterpret_cast<const VstTimeInfo*>(
        TVSTPlugin::HostCallback(host.Effect(), audioMasterGetTime, 0, 0, nullptr, 0));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->tempo, 100.0);
    EXPECT_EQ(time->flags & kVstTempoValid, kVstTempoValid);
    EXPECT_EQ(time->sampleRate, 48000.0);
    EXPECT_EQ(time->samplePos, 5 * 48.0);
    host.Process(TVstProcessMode::Offline);
    // The same pointer is read again without asking, so the host must go on updating that one
    // record: 5 * 48 = 240 frames, then 288.
    EXPECT_EQ(time->samplePos, 6 * 48.0);
}

TEST(VstHost, FloatingPointSettingSurvivesEveryCallAndTheCallbackKeepsThePluginsOwn) {
    TestVstVariant variant("fp");
    const FpEnvironment before = SaveFpEnvironment();
    // Compares both floating-point units, since a plug-in may change the x87 control word or the
    // SSE register alone.
    const auto same = [&] {
        const FpEnvironment now = SaveFpEnvironment();
        return now.x87ControlWord == before.x87ControlWord && now.mxcsr == before.mxcsr;
    };
    {
        TVSTPlugin host;
        host.LoadPlugin(kTestVstPlugin);
        ASSERT_TRUE(host.Loaded());
        EXPECT_TRUE(same());
        host.GetVstVersion();
        EXPECT_TRUE(same());
        host.Process(TVstProcessMode::Live);
        EXPECT_TRUE(same());
    }
    // Checked once more after the block, because the unload calls into the plug-in too.
    EXPECT_TRUE(same());
    // Inside one block the plug-in's calls follow one another as in its own loop: only the calls
    // after effStartProcess (71) there may find what it left.
    for (const std::string& call : variant.Calls()) {
        EXPECT_NE(call, "callback changed the floating-point setting");
        if (call.rfind("called in the setting", 0) == 0) {
            // Accepts only the processing call itself and opcode 72, which ends the block, as
            // places where the plug-in's own setting may be found.
            EXPECT_TRUE(call.ends_with(": process") || call.ends_with(": 72")) << call;
        }
    }
}

TEST(VstHost, AnExceptionLeavingThePluginEndsOnlyThatCall) {
    TestVstVariant variant("throw");
    TVSTPlugin host;
    host.LoadPlugin(kTestVstPlugin);
    // The exception is turned into a result of 0, and the next call reaches the plug-in as usual.
    EXPECT_EQ(host.GetVstVersion(), 0);
    EXPECT_EQ(host.GetProgramNameIndexed(1), "Program 1");
}

} // namespace

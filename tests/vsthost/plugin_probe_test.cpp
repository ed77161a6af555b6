#include "base/folders.h"
#include "platform/ini_file.h"
#include "support/message_recorder.h"
#include "vsthost/plugin_probe.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_test_support.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const bool kFreshFoldersForPluginProbeTest = sw::test::ResetBeforeEveryTest([] {
    ForgetFolders();
    SetVstProbeProgram(kVstProbeProgram);
    SetVstProbeTimeoutMs(0);
});

class PluginProbe : public ::testing::Test {
protected:
    void SetUp() override { InitAppPaths(); }

    // A copy of Library under its own title, so that each gets a cache file of its own.
    static std::string CopyAs(const std::string& library, const std::string& name) {
        const fs::path copy = sw::test::ScratchDir() / name;
        fs::copy_file(library, copy, fs::copy_options::overwrite_existing);
        return copy.string();
    }

    static std::string Cached(const std::string& library, const std::string& key) {
        return TIniFile(PluginInfoCacheFile(library)).ReadString("PLUGINFO", key, "<none>");
    }

    MessageRecorder messages;
};

TEST_F(PluginProbe, HostileLibrariesCostOneMessageAndAreCachedAsNoPlugin) {
    const fs::path textFile = sw::test::ScratchDir() / "notes.so";
    std::ofstream(textFile) << "not a library\n";
    struct Case {
        std::string variant, library, reason;
    };
    const std::vector<Case> cases = {
        {"crash-entry", CopyAs(kTestVstPlugin, "crash-entry.so"), "it crashed while loading"},
        {"crash-open", CopyAs(kTestVstPlugin, "crash-open.so"), "it crashed while loading"},
        {"null", CopyAs(kTestVstPlugin, "null.so"), "its entry returned no effect"},
        {"magic", CopyAs(kTestVstPlugin, "magic.so"), "its entry returned no effect"},
        {"absurd-inputs", CopyAs(kTestVstPlugin, "absurd-inputs.so"), "it declares -1 inputs"},
        {"absurd-programs", CopyAs(kTestVstPlugin, "absurd-programs.so"), "it declares 100000 programs"},
        {"pass", CopyAs(kNoEntryPlugin, "no-entry.so"), "it has no VST entry point"},
        {"pass", textFile.string(), "it has no VST entry point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        TestVstVariant variant(c.variant);
        messages.boxes.clear();
        const int probes = VstProbesStarted();
        const TPluginFileKind kind = ClassifyPluginFile(c.library);
        EXPECT_FALSE(kind.Found);
        EXPECT_EQ(kind.Kind, kPluginKindNone);
        EXPECT_EQ(messages.boxes,
                  std::vector<std::string>{"error: " + c.library +
                                           " is not a usable VST 2 effect: " + c.reason + "."});
        EXPECT_EQ(VstProbesStarted(), probes + 1);
        EXPECT_EQ(Cached(c.library, "ISVST"), "0");
        EXPECT_EQ(Cached(c.library, "OLDSIZE"), std::to_string(fs::file_size(c.library)));

        EXPECT_FALSE(ClassifyPluginFile(c.library).Found);
        EXPECT_EQ(VstProbesStarted(), probes + 1) << "a cached answer starts no process";
    }
}

TEST_F(PluginProbe, AChildThatHangsIsKilled) {
    TestVstVariant variant("hang");
    SetVstProbeTimeoutMs(300);
    const std::string library = CopyAs(kTestVstPlugin, "hang.so");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ClassifyPluginFile(library).Found);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{library + " is not a usable VST 2 effect: it crashed while loading."});
}

TEST_F(PluginProbe, AnInstrumentIsProbedOnceUntilItsSizeChanges) {
    TestVstVariant variant("instrument");
    const std::string library = CopyAs(kTestVstPlugin, "synth.so");
    const int probes = VstProbesStarted();
    const TPluginFileKind kind = ClassifyPluginFile(library);
    EXPECT_TRUE(kind.Found);
    EXPECT_EQ(kind.Kind, kPluginKindVST);
    EXPECT_TRUE(kind.IsSynth);
    EXPECT_EQ(Cached(library, "NAME"), "Test instrument");
    EXPECT_EQ(Cached(library, "ISSYNTH"), "1");
    EXPECT_EQ(VstProbesStarted(), probes + 1);

    EXPECT_TRUE(ClassifyPluginFile(library).IsSynth);
    EXPECT_EQ(VstProbesStarted(), probes + 1);

    std::ofstream(library, std::ios::app) << "a rebuild of another size";
    EXPECT_TRUE(ClassifyPluginFile(library).IsSynth);
    EXPECT_EQ(VstProbesStarted(), probes + 2);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PluginProbe, AMissingFileIsNotFoundAndNotCached) {
    const std::string library = (sw::test::ScratchDir() / "missing.so").string();
    const int probes = VstProbesStarted();
    EXPECT_FALSE(ClassifyPluginFile(library).Found);
    EXPECT_FALSE(fs::exists(PluginInfoCacheFile(library)));
    EXPECT_EQ(VstProbesStarted(), probes);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PluginProbe, ADamagedCacheFileReadsAsDefaultsOrProbesAgain) {
    TestVstVariant variant("pass");
    const std::string library = CopyAs(kTestVstPlugin, "effect.so");
    const std::string size = std::to_string(fs::file_size(library));
    struct Case {
        std::string content;
        bool probed;
        bool isVst;
        std::string name;
    };
    const std::vector<Case> cases = {
        {std::string("\x7f\x45\x00\xff\xfe garbage \x01\x02", 16), true, true, "Test pass"},
        {"[PLUGINFO]\nISVST=1\nISSYNTH=0\nNAME=Kept\nOLDSIZE=-1\nISSYNTHCARD=0\n", true, true, "Test pass"},
        {"[PLUGINFO]\nISVST=x\nISSYNTH=0\nNAME=\nOLDSIZE=" + size + "\nISSYNTHCARD=0\n", false, false, ""},
        {"[PLUGINFO]\nISVST=1\nISSYNTH=0\nOLDSIZE=" + size + "\nISSYNTHCARD=0\n", false, true, "XPlugin"},
    };
    fs::create_directories(fs::path(PluginInfoCacheFile(library)).parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::ofstream(PluginInfoCacheFile(library), std::ios::binary | std::ios::trunc) << c.content;
        const int probes = VstProbesStarted();
        const TVSTDllInfo info = ProbeVSTDll(library);
        EXPECT_EQ(VstProbesStarted(), probes + (c.probed ? 1 : 0));
        EXPECT_EQ(info.IsVST, c.isVst);
        EXPECT_EQ(info.Name, c.name);
    }
}

TEST_F(PluginProbe, SynthCardFilesAreKnownByTheirExtensionAlone) {
    for (const std::string name : {"bank.scd", "BANK2.SCD", "Other.ScD"}) {
        const fs::path file = sw::test::ScratchDir() / name;
        std::ofstream(file) << "anything";
        const TPluginFileKind kind = ClassifyPluginFile(file.string());
        EXPECT_TRUE(kind.Found) << name;
        EXPECT_EQ(kind.Kind, kPluginKindSynthCardFile) << name;
    }
}

TEST_F(PluginProbe, WithoutTheHelperNothingIsCachedAndTheUserIsTold) {
    SetVstProbeProgram((sw::test::ScratchDir() / "no-such-helper").string());
    const std::string library = CopyAs(kTestVstPlugin, "unprobed.so");
    EXPECT_FALSE(ClassifyPluginFile(library).Found);
    EXPECT_FALSE(fs::exists(PluginInfoCacheFile(library)));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].find("could not be started"), std::string::npos);
}

TEST(VstProbeReport, OnlyAWholeWellFormedReportIsBelieved) {
    TVstProbeReport report;
    report.IsVST = true;
    report.Name = "Line\nbreak";
    TVstProbeReport read;
    ASSERT_TRUE(ParseVstProbeReport(FormatVstProbeReport(report), read));
    EXPECT_EQ(read.Name, "Line break");
    const std::string good = FormatVstProbeReport(report);
    for (const std::string& bad :
         {std::string(), good.substr(0, good.size() - 4), "garbage\n" + good,
          std::string("SONWICK-VSTPROBE 1\nISVST 0\nISSYNTH 0\nISSYNTHCARD 0\nREASON whatever\nEND\n"),
          std::string("SONWICK-VSTPROBE 1\nISVST 2\nISSYNTH 0\nISSYNTHCARD 0\nNAME x\nEND\n")})
        EXPECT_FALSE(ParseVstProbeReport(bad, read)) << bad;
}

} // namespace

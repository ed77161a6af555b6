/*
 * Runs a document's plug-in commands (load, show, idle, apply, reload, free) against scripted
 * effects instead of real modules. The fixture puts the history file under the test data folder
 * and scripts which module names have an editor window. The tests open a document, call a command
 * and then check the document's loader and timer, the shared event log, or the messages and stored
 * settings. Questions and dialogs are answered by values and handlers that must be set before the
 * command runs. The log and message lists outlive a single command, so the table-driven tests
 * clear them for each row.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/audio_files_history.h"
#include "base/file_dialogs.h"
#include "base/file_helpers.h"
#include "engine/window_timer.h"
#include "float_document.h"
#include "scripted_effect.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

class DocumentEffectsTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        gPluginsDir = gDataDir + "Plugins";
        gVSTFXHistoryFile = gDataDir + "SynthConfig/vstFXHistory.txt";
        // The history file lives in this folder, so wiping it makes every test start without
        // remembered plug-ins.
        fs::remove_all(gDataDir + "SynthConfig");
        fs::create_directories(gDataDir + "SynthConfig");
        effects = std::make_unique<ScriptedEffects>();
        // A name in neither list, such as nothing.dll below, stands for a module that fails to
        // load.
        effects->script.withEditor = {"UNIT02.DLL", "UNIT35.DLL"};
        effects->script.withoutEditor = {"/plugins/plain.so"};
    }
    void TearDown() override {
        // A handler set by a test may hold references to that test's locals, which are gone by
        // now, so it is dropped first.
        SetFileDialogHandler({});
        effects.reset();
        FloatDocumentTest::TearDown();
    }

    // The cast is unchecked and the loader is dereferenced, so call this only while an effect is
    // loaded. The reference dies with the loader.
    ScriptedEffect& Loaded(TWaveFileObject& document) {
        return static_cast<ScriptedEffect&>(*document.EffectLoader);
    }
    std::vector<std::string> Events() { return effects->log.Events(); }
    static std::string PrevEffect() { return IniReadString("SonwikOptionsFXOPTIONS", "PREVEFFECT", ""); }

    std::unique_ptr<ScriptedEffects> effects;
};

// The new effect is made and prepared before the old one goes; whatever does not end with an
// effect that has a window leaves none.
TEST_F(DocumentEffectsTest, LoadingAnEffectReplacesTheOneThereAndOpensItsWindow) {
    struct Case {
        const char* name;
        bool loaded;
        std::vector<std::string> events;
        std::vector<std::string> infos;
        const char* prevEffect;
    };
    // The load comes first, then one free for the old effect; a failed load adds a second free for
    // the new one. A module without a window is still remembered as PREVEFFECT, while one that
    // does not load leaves UNIT35.DLL there.
    const Case cases[] = {
        {"UNIT02.DLL", true, {"load UNIT02.DLL", "free", "show"}, {}, "UNIT02.DLL"},
        {"/plugins/plain.so",
         false,
         {"load /plugins/plain.so", "free", "free"},
         {"That plugin has no editor window. Only plugins with editor windows are supported."},
         "/plugins/plain.so"},
        {"nothing.dll", false, {"load nothing.dll", "free", "free"}, {}, "UNIT35.DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = OpenFloats(Ramp(100));
        document->LoadAndShowEffect("UNIT35.DLL");
        ASSERT_TRUE(document->EffectLoaded());
        // Drops the events of the first load, so the expected lists hold only what the replacement
        // causes.
        effects->log.events.clear();
        infos.clear();

        document->LoadAndShowEffect(c.name);
        EXPECT_EQ(c.events, Events());
        EXPECT_EQ(c.infos, infos);
        EXPECT_EQ(c.loaded, document->EffectLoaded());
        EXPECT_EQ(c.loaded, document->EffectLoader != nullptr) << "no loader is left without an effect";
        // Without an effect, either a missing timer or a stopped one satisfies this.
        EXPECT_EQ(c.loaded, document->EffectTimer && document->EffectTimer->Enabled());
        EXPECT_EQ(c.prevEffect, PrevEffect());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(DocumentEffectsTest, ClosingTheEffectWindowUnloadsTheEffect) {
    auto document = OpenFloats(Ramp(100));
    document->LoadAndShowEffect("UNIT02.DLL");
    ASSERT_TRUE(document->EffectLoaded());
    EXPECT_EQ(100, document->EffectTimer->Interval());
    // Stands in for the user closing the window. The unload is expected within this call, as no
    // messages are processed before the checks.
    Loaded(*document).OnClosed();
    EXPECT_FALSE(document->EffectLoaded());
    EXPECT_EQ(nullptr, document->EffectLoader);
    EXPECT_EQ(nullptr, document->EffectTimer);
    EXPECT_EQ("free", Events().back());
}

// The effect's idle work runs on the window thread under the DSP lock; while the document plays,
// the audio thread drives the effect instead.
TEST_F(DocumentEffectsTest, TheEffectIdlesUnderTheDspLockWhileTheDocumentDoesNotPlay) {
    auto document = OpenFloats(Ramp(100));
    document->LoadAndShowEffect("UNIT02.DLL");
    const auto idles = [this] {
        // Events() returns a fresh vector on each call, so begin and end have to come from one
        // kept copy.
        const auto events = Events();
        return std::count(events.begin(), events.end(), "idle");
    };
    // Ticks arrive through posted messages, which this thread must process itself. The loop ends
    // at the first idle and gives up after 500 rounds of 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && idles() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ProcessPostedMessages();
    }
    ASSERT_GT(idles(), 0) << "the timer ticks";
    document->SetPlaying(true);
    // Forgets the timer's idles. No messages are processed from here on, so the single idle
    // expected at the end comes from the direct call.
    effects->log.events.clear();
    document->EffectIdle();
    document->SetPlaying(false);
    EXPECT_TRUE(Events().empty());
    document->EffectIdle();
    EXPECT_EQ(std::vector<std::string>{"idle"}, Events());
}

// Opening the work copy again (a conversion) keeps the effect; closing the file frees it.
TEST_F(DocumentEffectsTest, AConversionKeepsTheEffectAndClosingTheFileFreesIt) {
    gWaveOptions->PCMDirect = true;
    auto document = Open(WriteWav("d.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    document->LoadAndShowEffect("UNIT02.DLL");
    // Kept only to compare identity: an equal address after the conversion shows that the effect
    // was not loaded anew.
    const TDocumentEffect* loader = document->EffectLoader.get();
    document->SetLoop(10, 20);
    answerYes = true;
    document->ForceOffline32Command();
    // Proves that the conversion took place; without it the unchanged loader would show nothing.
    ASSERT_FALSE(document->Info->DirectEdit);
    EXPECT_EQ(loader, document->EffectLoader.get());
    EXPECT_TRUE(document->EffectTimer->Enabled());
    // A hold taken while the work copy is reopened must be released again by the end of the
    // command.
    EXPECT_EQ(0, document->EffectHoldCount);

    document->CloseFile();
    EXPECT_EQ(nullptr, document->EffectLoader);
}

// After the question the apply dialog asks how to apply the effect; cancelling it keeps the
// effect and the selection.
TEST_F(DocumentEffectsTest, ApplyingOffersA32BitFloatCopyFirst) {
    const std::string question =
        "That command works best when the file is edited in 32 bit float format. Convert now?";
    int applyDialogs = 0;
    // Setting an empty handler hands back the installed one, so just effectApply is replaced and
    // the other dialogs keep their answers.
    DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
    dialogs.effectApply = [&applyDialogs](TEffectApplyChoice&) {
        ++applyDialogs;
        return false;
    };
    SetDocumentDialogHandler(dialogs);
    struct Case {
        const char* name;
        bool floats;
        TYesNoCancel answer;
        std::vector<std::string> questions;
        uint16_t tag;
        int applyDialogs;
    };
    // Cancel stops before the apply dialog, No goes on with the PCM copy, and Yes converts first.
    // The last row answers Cancel yet still reaches the dialog, which shows that a float document
    // is not asked at all.
    const Case cases[] = {
        {"cancel", false, TYesNoCancel::Cancel, {question}, WAVE_FORMAT_PCM, 0},
        {"no", false, TYesNoCancel::No, {question}, WAVE_FORMAT_PCM, 1},
        {"yes", false, TYesNoCancel::Yes, {question}, WAVE_FORMAT_IEEE_FLOAT, 1},
        {"floats already", true, TYesNoCancel::Cancel, {}, WAVE_FORMAT_IEEE_FLOAT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        applyDialogs = 0;
        auto document =
            c.floats ? OpenFloats(Ramp(1000)) : Open(WriteWav("p.wav", Format(1, 44100, 16), Pcm16(1000, 1)));
        document->LoadAndShowEffect("UNIT02.DLL");
        const TDocumentEffect* loader = document->EffectLoader.get();
        document->SetLoop(100, 200);
        yesNoCancel = c.answer;
        document->ApplyEffectCommand();
        EXPECT_EQ(c.questions, questions);
        EXPECT_EQ(c.tag, document->Info->WorkFormat.wFormatTag);
        EXPECT_EQ(c.applyDialogs, applyDialogs);
        EXPECT_TRUE(infos.empty());
        EXPECT_EQ(loader, document->EffectLoader.get()) << "the effect stays loaded";
        // The selection must also survive the "yes" row, where the work copy changes format.
        EXPECT_EQ(100, document->LoopStart);
        EXPECT_EQ(200, document->LoopEnd);
    }
}

// The first choice starts where the system's plug-ins are; a plug-in chosen on disk heads the
// history, and its folder is where the next choice starts.
TEST_F(DocumentEffectsTest, LoadVstOffersPluginFilesAndRemembersTheChoice) {
    const std::string system = dir + "system-plugins";
    fs::create_directories(system);
    std::ofstream(system + "/reverb.so") << "x";
    // The first entry of the colon-separated list is never created, so the search has to move on
    // to the second. VST_PATH is unset to keep the machine's own value out of the result.
    const sw::test::ScopedEnv lxvst("LXVST_PATH", dir + "no-plugins:" + system);
    const sw::test::ScopedEnv vst("VST_PATH", std::nullopt);
    const std::string other = dir + "other.so";
    std::ofstream(other) << "x";
    AddToHistoryFile(other, gVSTFXHistoryFile);
    // A folder deep enough that the path is far longer than 255 characters: it is loaded whole.
    std::string folder = dir;
    // The folders add 10 * 8 + 20 * 9 = 260 characters and the file name 7, so the 300 asserted
    // below also counts on the length of dir.
    for (int i = 0; i < 30; ++i) {
        folder += "folder" + std::to_string(i) + "/";
    }
    const std::string chosen = folder + "echo.so";
    ASSERT_GT(chosen.size(), 300u);
    // The file is never written to disk; listing its path here is what lets the load succeed.
    effects->script.withEditor.insert(chosen);

    std::vector<FileDialogRequest> asked;
    // The handler reads this by reference, so emptying it later turns the next dialog into a
    // cancelled one.
    std::string answer = chosen;
    SetFileDialogHandler({[&](const FileDialogRequest& request, std::string& result) {
                              asked.push_back(request);
                              result = answer;
                              return !answer.empty();
                          },
                          nullptr});
    auto document = OpenFloats(Ramp(100));
    document->LoadVSTCommand();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Open Plugin...", asked[0].Title);
    EXPECT_EQ("so", asked[0].DefaultExt);
    EXPECT_EQ("VST Plugin Files(*.so)|*.so", asked[0].Filter);
    // The history already holds other.so from another folder, yet that does not decide where the
    // first dialog starts.
    EXPECT_EQ(system, asked[0].InitialDir);
    EXPECT_EQ((std::vector<std::string>{"load " + chosen, "show"}), Events());
    EXPECT_EQ(chosen, PrevEffect());
    TAudioFilesHistory history;
    history.LoadFromFile(gVSTFXHistoryFile);
    EXPECT_EQ((std::vector<std::string>{chosen, other}), history.Entries);

    answer.clear();
    document->LoadVSTCommand();
    EXPECT_EQ(ExtractPathPart(chosen), asked[1].InitialDir);
    EXPECT_TRUE(document->EffectLoaded()) << "a cancelled choice changes nothing";
}

// A remembered name of blanks alone counts as none and loads nothing. Otherwise the surrounding
// blanks are trimmed, so " UNIT02.DLL " loads as "UNIT02.DLL".
TEST_F(DocumentEffectsTest, ReloadLastEffectLoadsTheRememberedModule) {
    auto document = OpenFloats(Ramp(100));
    IniWriteString("SonwikOptionsFXOPTIONS", "PREVEFFECT", "   ");
    document->ReloadLastEffectCommand();
    EXPECT_TRUE(Events().empty());
    IniWriteString("SonwikOptionsFXOPTIONS", "PREVEFFECT", " UNIT02.DLL ");
    document->ReloadLastEffectCommand();
    EXPECT_EQ((std::vector<std::string>{"load UNIT02.DLL", "show"}), Events());
}

} // namespace

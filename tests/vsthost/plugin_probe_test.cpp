#include "base/folders.h"
#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/message_recorder.h"
#include "support/scoped_env.h"
#include "support/x_server.h"
#include "vsthost/plugin_probe.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_test_support.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <regex>
#include <sched.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

const bool kFreshFoldersForPluginProbeTest = sw::test::ResetBeforeEveryTest([] {
    ForgetFolders();
    SetVstProbeProgram(kVstProbeProgram);
    SetVstProbeTimeoutMs(0);
    SetVstProbeClockMs(0);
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

    // "<file> is not a usable VST 2 effect: <reason>."
    static std::string Refusal(const std::string& library, const std::string& reason) {
        return library + " is not a usable VST 2 effect: " + reason + ".";
    }

    // Only the tests that start an X server of their own have a display.
    sw::test::ScopedEnv noDisplay{"DISPLAY", std::nullopt};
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
        {"exit", CopyAs(kTestVstPlugin, "exit.so"), "it ended the check without finishing it while loading"},
        {"closefds", CopyAs(kTestVstPlugin, "closefds.so"),
         "it ended the check without finishing it while loading"},
        {"pass", CopyAs(kNoEntryPlugin, "no-entry.so"), "it has no VST entry point"},
        {"pass", textFile.string(), "it has no VST entry point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        TestVstVariant variant(c.variant);
        messages.boxes.clear();
        const int probes = VstProbesStarted();
        const TPluginFileKind kind = ClassifyPluginFile(c.library, {});
        EXPECT_FALSE(kind.Found);
        EXPECT_EQ(kind.Kind, kPluginKindNone);
        EXPECT_EQ(messages.boxes,
                  std::vector<std::string>{"error: " + c.library +
                                           " is not a usable VST 2 effect: " + c.reason + "."});
        EXPECT_EQ(VstProbesStarted(), probes + 1);
        EXPECT_EQ(Cached(c.library, "ISVST"), "0");
        EXPECT_EQ(Cached(c.library, "OLDSIZE"), std::to_string(fs::file_size(c.library)));

        messages.boxes.clear();
        EXPECT_FALSE(ClassifyPluginFile(c.library, {}).Found);
        EXPECT_EQ(VstProbesStarted(), probes + 1) << "a cached answer starts no process";
        EXPECT_EQ(messages.boxes,
                  std::vector<std::string>{"error: " + c.library +
                                           " is not a usable VST 2 effect: " + c.reason + "."})
            << "the cached refusal says why again";
    }
}

// It says it did not answer, not that it crashed, and is not cached: the next pick probes again.
TEST_F(PluginProbe, AChildThatHangsIsKilledAndProbedAgainAtTheNextPick) {
    TestVstVariant variant("hang");
    SetVstProbeTimeoutMs(300);
    const std::string library = CopyAs(kTestVstPlugin, "hang.so");
    const std::string told =
        library + " is not a usable VST 2 effect: it did not answer within 0.3 seconds while loading.";
    const int probes = VstProbesStarted();
    for (int pick = 1; pick <= 2; ++pick) {
        messages.boxes.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
        // Its stage's time, not the clock's minutes, with room for a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{told});
        EXPECT_EQ(VstProbesStarted(), probes + pick);
    }
    EXPECT_FALSE(fs::exists(PluginInfoCacheFile(library)));
}

// A process that answers each byte sent to it on a Unix socket with the same byte, late: it
// sleeps before each answer, and shares one processor with a busy loop.
class SlowAnswerer {
public:
    explicit SlowAnswerer(std::chrono::milliseconds delay) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        fs::remove(path_);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0)
            ADD_FAILURE() << "no socket at " << path_ << ": " << std::strerror(errno);
        // The last processor this process may use.
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof allowed, &allowed);
        int core = CPU_SETSIZE - 1;
        while (core > 0 && !CPU_ISSET(core, &allowed))
            --core;
        // Only system calls in the children of this process, which has threads.
        busy_ = Fork(core, [] {
            for (volatile unsigned n = 0;;) {
                n = n + 1;
            }
        });
        answerer_ = Fork(core, [fd, delay] {
            const timespec late{0, static_cast<long>(std::chrono::nanoseconds(delay).count())};
            for (;;) {
                const int asker = accept(fd, nullptr, nullptr);
                for (char byte; read(asker, &byte, 1) == 1;) {
                    nanosleep(&late, nullptr);
                    if (write(asker, &byte, 1) != 1)
                        break;
                }
                close(asker);
            }
        });
        close(fd);
    }
    ~SlowAnswerer() {
        for (const pid_t child : {answerer_, busy_})
            if (child > 0) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        fs::remove(path_);
    }
    SlowAnswerer(const SlowAnswerer&) = delete;
    SlowAnswerer& operator=(const SlowAnswerer&) = delete;

    const std::string& Path() const { return path_; }

private:
    template <class Work> static pid_t Fork(int core, Work work) {
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            sched_setaffinity(0, sizeof one, &one);
            work();
            _exit(0);
        }
        return child;
    }

    std::string path_ = (sw::test::ScratchDir() / "answerer").string();
    pid_t busy_ = -1;
    pid_t answerer_ = -1;
};

// The time limit holds for a plug-in that stops or goes round in circles, not for one that is
// slow. One that takes its time in every stage, longer in all than one stage is given, passes, and
// so does one that waits, itself or on a thread of its own, for each of many answers from another
// process that answers late, longer in all than a stage is given. One that stops in a stage, or
// keeps a processor busy in it, is refused, naming the stage; one that keeps waking up without
// getting anywhere is refused once the whole opening has had its time.
TEST_F(PluginProbe, ASlowPluginPassesWhileOneThatStopsInAStageIsRefused) {
    const SlowAnswerer answerer(std::chrono::milliseconds(150));
    const sw::test::ScopedEnv asked("SW_TEST_VST_ANSWERER", answerer.Path());
    struct Case {
        std::string variant;
        int stageMs;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"slow", 2000, ""},
        {"asks", 2000, ""},
        {"asks+onthread", 2000, ""},
        {"slow+hangclose", 2000, "it did not answer within 2 seconds while the host closed the plug-in"},
        {"spin", 1000, "it did not answer within 1 second while loading"},
        {"poll", 1000, "it did not finish opening within 9 seconds while loading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        SetVstProbeTimeoutMs(c.stageMs);
        TestVstVariant variant(c.variant);
        messages.boxes.clear();
        const std::string library = CopyAs(kTestVstPlugin, c.variant + ".so");
        EXPECT_EQ(ClassifyPluginFile(library, {}).Found, c.reason.empty());
        EXPECT_EQ(messages.Texts(),
                  c.reason.empty() ? std::vector<std::string>{} : std::vector{Refusal(library, c.reason)});
        if (c.variant.starts_with("asks")) {
            const std::vector<std::string> calls = variant.Calls();
            EXPECT_NE(std::find(calls.begin(), calls.end(), "answers 20"), calls.end())
                << "every question was answered";
        }
    }
}

// Nothing a plug-in's threads do holds the end of a check off past the clock's time: 20 threads
// ready to run at once (at the lowest priority, so as not to hold up the other tests), each
// replaced by a new one before it has run a stage's time, keep the helper's threads waiting for
// processors for ever. The check ends with a refusal for its time; where there are processors
// enough for every thread, the whole's time may run out before the clock's.
TEST_F(PluginProbe, APluginWhoseThreadsAreReplacedForEverIsRefusedWithinTheClocksTime) {
    TestVstVariant variant("churn+nice19");
    const sw::test::ScopedEnv burn("SW_TEST_VST_BURN_MS", "100");
    SetVstProbeTimeoutMs(250);
    SetVstProbeClockMs(6000);
    const std::string library = CopyAs(kTestVstPlugin, "churn.so");
    EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        messages.Texts()[0],
        std::regex(
            ".* it did not finish opening within (2.25 seconds|6 seconds on the clock) while loading\\.")))
        << messages.Texts()[0];
    EXPECT_FALSE(fs::exists(PluginInfoCacheFile(library))) << "a refusal for the time alone is not kept";
}

// The helper tells how far it has come by a way the plug-in could use as well. A plug-in that
// tells something else (a stage that goes back, the stage it is in again, one that skips ahead,
// the helper's ending, one past the stages there are, or one more at every moment) is refused for
// that at once, whether it then waits or spins, and also when it goes on and the check is over
// before the helper looks again: what is told no longer says where the plug-in is, and no limit
// judged from it would hold. So is one that tells the helper's ending from its closing, where the
// ending is the next stage, before the helper has written its report.
TEST_F(PluginProbe, APluginThatWritesOverTheStageRecordIsRefusedForIt) {
    SetVstProbeTimeoutMs(3000);
    SetVstProbeClockMs(30000);
    struct Case {
        std::string variant, written, stage = "loading";
    };
    const std::string closing = "the host closed the plug-in";
    const std::vector<Case> cases = {
        {"record", "0"},
        {"record", "1"},
        {"record", "3"},
        {"record", "10"},
        {"record", "200"},
        {"record", "count"},
        {"record+spin", "10"},
        {"record+goon", "0"},
        {"record+goon", "10"},
        {"record+inclose", "10", closing},
        {"record+inclose+spin", "10", closing},
        {"record+inclose+goon", "10", closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant + " " + c.written);
        TestVstVariant variant(c.variant);
        const sw::test::ScopedEnv record("SW_TEST_VST_RECORD", c.written);
        messages.boxes.clear();
        const std::string library = CopyAs(kTestVstPlugin, c.variant + c.written + ".so");
        EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
        EXPECT_EQ(
            messages.Texts(),
            std::vector{Refusal(library, "it wrote into the probe's record of its stages while " + c.stage)});
    }
}

// Whatever the helper does, the program waits for it no longer than the check's time on the
// clock and a margin for the helper's ending: here a stand-in for the helper that stays busy (at
// the lowest priority, so as not to hold up the other tests) and never answers.
TEST_F(PluginProbe, TheProgramWaitsForTheHelperNoLongerThanTheClocksTime) {
    const fs::path helper = sw::test::ScratchDir() / "busy-helper";
    std::ofstream(helper) << "#!/bin/sh\nrenice -n 19 $$ >/dev/null\nwhile :; do :; done\n";
    fs::permissions(helper, fs::perms::owner_all);
    SetVstProbeProgram(helper.string());
    SetVstProbeTimeoutMs(1000);
    SetVstProbeClockMs(3000);
    const std::string library = CopyAs(kTestVstPlugin, "unanswered.so");
    EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
    EXPECT_EQ(messages.Texts(),
              std::vector{
                  Refusal(library, "it did not finish opening within 3 seconds on the clock while loading")});
}

// The children of a process, started by its first thread.
std::vector<pid_t> ChildrenOf(pid_t process) {
    const std::string id = std::to_string(process);
    std::istringstream children(sw::test::FileText("/proc/" + id + "/task/" + id + "/children"));
    return {std::istream_iterator<pid_t>(children), std::istream_iterator<pid_t>()};
}

// The process has ended: it is gone, or it is a zombie that no one has reaped yet.
bool Ended(pid_t process) {
    const std::string stat = sw::test::FileText("/proc/" + std::to_string(process) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] == 'Z';
}

// The program that asked for a check may end in the middle of it (killed, or crashed): the
// helper, the process it opens the plug-in in and the processes the plug-in started (here a daemon
// in a session of its own) end with it, within seconds (10 here, for a busy machine), also when
// the plug-in would keep them for a long time.
TEST_F(PluginProbe, NoProbeProcessOutlivesTheProgramThatStartedIt) {
    const fs::path pids = sw::test::ScratchDir() / "pids";
    const sw::test::ScopedEnv told("SW_BROKEN_VST_PIDS", pids.string());
    const std::string library = CopyAs(BrokenVstPlugin("setsid-daemon-hang"), "daemon-hang.so");
    const pid_t caller = sw::test::SpawnChild({kProbeCaller, kVstProbeProgram, library, "60000"}, -1);
    ASSERT_GT(caller, 0);
    // The plug-in has started its daemon and begun to hang in the process the helper opens it in.
    pid_t daemon = 0;
    const auto started = std::chrono::steady_clock::now();
    while (!(std::ifstream(pids) >> daemon) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(daemon, 0) << "the plug-in started its daemon";
    const std::vector<pid_t> helper = ChildrenOf(caller);
    ASSERT_EQ(helper.size(), 1u);
    // The helper's children: the process it opens the plug-in in, and the daemon, which the
    // helper took in as it left its parent.
    std::vector<pid_t> worker = ChildrenOf(helper[0]);
    std::erase(worker, daemon);
    ASSERT_EQ(worker.size(), 1u) << "the process the helper opens the plug-in in";
    const std::vector<std::pair<pid_t, std::string>> probe = {
        {helper[0], "the helper"}, {worker[0], "the plug-in's process"}, {daemon, "the plug-in's daemon"}};
    const auto allEnded = [&probe] {
        return std::all_of(probe.begin(), probe.end(),
                           [](const auto& process) { return Ended(process.first); });
    };

    kill(caller, SIGKILL);
    waitpid(caller, nullptr, 0);
    const auto killed = std::chrono::steady_clock::now();
    while (!allEnded() && std::chrono::steady_clock::now() - killed < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& [process, name] : probe) {
        EXPECT_TRUE(Ended(process)) << name << ", 10 s after the program that started the check was killed";
        if (!Ended(process))
            kill(process, SIGKILL);
    }
}

// The cache knows a library by its full path, size, times and inode: a library of the same name
// and size elsewhere, or the same file changed in place, is probed anew.
TEST_F(PluginProbe, AnyChangeOfTheFileMeansANewProbe) {
    const fs::path first = sw::test::ScratchDir() / "a" / "effect.so";
    const fs::path second = sw::test::ScratchDir() / "b" / "effect.so";
    for (const fs::path& library : {first, second}) {
        fs::create_directories(library.parent_path());
        fs::copy_file(kTestVstPlugin, library);
    }
    struct Case {
        std::string change;
        std::function<void()> make;
        fs::path library;
    };
    const std::vector<Case> cases = {
        {"the same name and size in another folder", [] {}, second},
        {"a new modification time",
         [&] { fs::last_write_time(first, fs::last_write_time(first) + std::chrono::seconds(5)); }, first},
        {"a new file of the same size and time",
         [&] {
             const auto time = fs::last_write_time(first);
             const fs::path fresh = first.string() + ".new";
             fs::copy_file(kTestVstPlugin, fresh);
             fs::last_write_time(fresh, time);
             fs::rename(fresh, first);
         },
         first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        fs::remove(PluginInfoCacheFile(first.string()));
        TestVstVariant pass("pass");
        ASSERT_TRUE(ClassifyPluginFile(first.string(), {}).Found);
        c.make();
        // The same bytes, now crashing: only a new probe can tell.
        TestVstVariant crash("crash-entry");
        messages.boxes.clear();
        const int probes = VstProbesStarted();
        EXPECT_FALSE(ClassifyPluginFile(c.library.string(), {}).Found);
        EXPECT_EQ(VstProbesStarted(), probes + 1);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{c.library.string() + " is not a usable VST 2 effect: it "
                                                                "crashed while loading."});
    }
}

TEST_F(PluginProbe, AnInstrumentIsProbedOnceUntilItsSizeChanges) {
    TestVstVariant variant("instrument");
    const std::string library = CopyAs(kTestVstPlugin, "synth.so");
    const int probes = VstProbesStarted();
    const TPluginFileKind kind = ClassifyPluginFile(library, {});
    EXPECT_TRUE(kind.Found);
    EXPECT_EQ(kind.Kind, kPluginKindVST);
    EXPECT_TRUE(kind.IsSynth);
    EXPECT_EQ(Cached(library, "NAME"), "Test instrument");
    EXPECT_EQ(Cached(library, "ISSYNTH"), "1");
    EXPECT_EQ(VstProbesStarted(), probes + 1);

    EXPECT_TRUE(ClassifyPluginFile(library, {}).IsSynth);
    EXPECT_EQ(VstProbesStarted(), probes + 1);

    std::ofstream(library, std::ios::app) << "a rebuild of another size";
    EXPECT_TRUE(ClassifyPluginFile(library, {}).IsSynth);
    EXPECT_EQ(VstProbesStarted(), probes + 2);
    EXPECT_TRUE(messages.boxes.empty());
}

// The probe opens the plug-in at the rate and block length asked, and its answer holds for them
// alone: a plug-in that crashes when told any rate but 44100 Hz passes at 44100 Hz only. The
// answers for each are kept side by side, so that going back to one already asked probes nothing.
TEST_F(PluginProbe, AnAnswerHoldsForTheRateAndBlockLengthItWasFoundAt) {
    const std::string library = CopyAs(BrokenVstPlugin("crash-rate"), "crash-rate.so");
    struct Step {
        TVstOpeningFormat format;
        bool found, probed;
    };
    const std::vector<Step> steps = {
        {{44100, 44}, true, true},   {{44100, 44}, true, false},  {{48000, 48}, false, true},
        {{48000, 48}, false, false}, {{44100, 44}, true, false},  {{44100, 512}, true, true},
        {{48000, 48}, false, false}, {{44100, 512}, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.format.SampleRate) + " " + std::to_string(step.format.BlockLength));
        messages.boxes.clear();
        const int probes = VstProbesStarted();
        EXPECT_EQ(ClassifyPluginFile(library, step.format).Found, step.found);
        EXPECT_EQ(VstProbesStarted(), probes + (step.probed ? 1 : 0));
        EXPECT_EQ(messages.Texts(),
                  step.found ? std::vector<std::string>{}
                             : std::vector<std::string>{Refusal(library, "it crashed while loading")});
    }
}

// With a display the probe opens the editor in a window of its own, asks its size, idles it and
// closes it before it closes the plug-in. An answer found without a display has not opened the
// editor and is found again once there is one.
TEST_F(PluginProbe, TheEditorIsOpenedWhereThereIsADisplay) {
    const std::string library = CopyAs(BrokenVstPlugin("crash-edit-open"), "crash-edit-open.so");
    EXPECT_TRUE(ClassifyPluginFile(library, {}).Found);
    EXPECT_EQ(Cached(library, "EDITORCHECKED"), "0");
    const int probes = VstProbesStarted();
    EXPECT_TRUE(ClassifyPluginFile(library, {}).Found);
    EXPECT_EQ(VstProbesStarted(), probes) << "without a display nothing more can be found";

    const sw::test::XServer server;
    const sw::test::ScopedEnv display("DISPLAY", server.Display());
    EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
    EXPECT_EQ(VstProbesStarted(), probes + 1);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{Refusal(library, "it crashed while the host opened its editor")});

    TestVstVariant variant("pass");
    const std::string effect = CopyAs(kTestVstPlugin, "windowed.so");
    ASSERT_TRUE(ClassifyPluginFile(effect, {}).Found);
    EXPECT_EQ(Cached(effect, "EDITORCHECKED"), "1");
    std::vector<std::string> opcodes;
    for (const std::string& call : variant.Calls())
        opcodes.push_back(call.substr(0, call.find(' ')));
    const std::vector<std::string> closing = {"14", "13", "19", "15", "12", "1"};
    ASSERT_GE(opcodes.size(), closing.size());
    EXPECT_EQ(
        std::vector<std::string>(opcodes.end() - static_cast<std::ptrdiff_t>(closing.size()), opcodes.end()),
        closing);
    EXPECT_TRUE(std::regex_match(variant.Calls()[opcodes.size() - closing.size()],
                                 std::regex("14 0 [1-9][0-9]* 0 window")))
        << "opened with a display and a window";
}

// Processes a plug-in starts while it is opened, a child that keeps the probe's descriptors or a
// daemon in a session of its own, neither hold up the answer nor outlive it.
TEST_F(PluginProbe, APluginThatStartsProcessesIsAcceptedAndLeavesNoneBehind) {
    const fs::path pids = sw::test::ScratchDir() / "pids";
    const sw::test::ScopedEnv told("SW_BROKEN_VST_PIDS", pids.string());
    for (const std::string fault : {"fork-child", "setsid-daemon"}) {
        SCOPED_TRACE(fault);
        fs::remove(pids);
        const TPluginFileKind kind = ClassifyPluginFile(CopyAs(BrokenVstPlugin(fault), fault + ".so"), {});
        EXPECT_TRUE(kind.Found) << "not refused as a hang";
        EXPECT_EQ(kind.Kind, kPluginKindVST);
        std::ifstream in(pids);
        int started = 0;
        for (pid_t pid; in >> pid; ++started)
            EXPECT_TRUE(kill(pid, 0) == -1 && errno == ESRCH) << "process " << pid << " is left";
        EXPECT_EQ(started, 1);
    }
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PluginProbe, AMissingFileIsNotFoundAndNotCached) {
    const std::string library = (sw::test::ScratchDir() / "missing.so").string();
    const int probes = VstProbesStarted();
    EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
    EXPECT_FALSE(fs::exists(PluginInfoCacheFile(library)));
    EXPECT_EQ(VstProbesStarted(), probes);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PluginProbe, ADamagedCacheFileReadsAsDefaultsOrProbesAgain) {
    TestVstVariant variant("pass");
    const std::string library = CopyAs(kTestVstPlugin, "effect.so");
    ASSERT_TRUE(ProbeVSTDll(library, {}).IsVST);
    // The lines that say which file the cache is of, as the probe wrote them, one of them changed.
    std::vector<std::pair<std::string, std::string>> written;
    for (const char* name : {"OLDSIZE", "PATH", "MTIME", "CTIME", "INODE", "SAMPLERATE", "BLOCKLENGTH"})
        written.emplace_back(name, Cached(library, name));
    // The lines, one of them changed or (without a value) left out.
    const auto keyWith = [&written](const std::string& changed, const std::optional<std::string>& value) {
        std::string lines;
        for (const auto& [name, was] : written)
            if (name != changed)
                lines += name + "=" + was + "\n";
            else if (value)
                lines += name + "=" + *value + "\n";
        return lines;
    };
    const std::string key = keyWith("", "");
    const std::string kept = "[PLUGINFO]\nISVST=1\nISSYNTH=0\nNAME=Kept\nISSYNTHCARD=0\n";
    struct Case {
        std::string content;
        bool probed;
        bool isVst;
        std::string name;
    };
    const std::vector<Case> cases = {
        {std::string("\x7f\x45\x00\xff\xfe garbage \x01\x02", 16), true, true, "Test pass"},
        {kept + keyWith("OLDSIZE", "-1"), true, true, "Test pass"},
        {kept + keyWith("PATH", "/elsewhere/effect.so"), true, true, "Test pass"},
        // An answer from before the rate was part of it, or for another rate or block length.
        {kept + keyWith("SAMPLERATE", std::nullopt), true, true, "Test pass"},
        {kept + keyWith("SAMPLERATE", "48000"), true, true, "Test pass"},
        {kept + keyWith("BLOCKLENGTH", "512"), true, true, "Test pass"},
        {kept + key, false, true, "Kept"},
        // A refusal without its reason could not say why: it is probed again.
        {"[PLUGINFO]\nISVST=x\nISSYNTH=0\nNAME=\nISSYNTHCARD=0\n" + key, true, true, "Test pass"},
        {"[PLUGINFO]\nISVST=0\nISSYNTH=0\nNAME=\nISSYNTHCARD=0\nREASON=it has no VST entry point\n" + key,
         false, false, ""},
        {"[PLUGINFO]\nISVST=1\nISSYNTH=0\nISSYNTHCARD=0\n" + key, false, true, "XPlugin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::ofstream(PluginInfoCacheFile(library), std::ios::binary | std::ios::trunc) << c.content;
        const int probes = VstProbesStarted();
        const TVSTDllInfo info = ProbeVSTDll(library, {});
        EXPECT_EQ(VstProbesStarted(), probes + (c.probed ? 1 : 0));
        EXPECT_EQ(info.IsVST, c.isVst);
        EXPECT_EQ(info.Name, c.name);
    }
}

TEST_F(PluginProbe, SynthCardFilesAreKnownByTheirExtensionAlone) {
    for (const std::string name : {"bank.scd", "BANK2.SCD", "Other.ScD"}) {
        const fs::path file = sw::test::ScratchDir() / name;
        std::ofstream(file) << "anything";
        const TPluginFileKind kind = ClassifyPluginFile(file.string(), {});
        EXPECT_TRUE(kind.Found) << name;
        EXPECT_EQ(kind.Kind, kPluginKindSynthCardFile) << name;
    }
}

TEST_F(PluginProbe, WithoutTheHelperNothingIsCachedAndTheUserIsTold) {
    SetVstProbeProgram((sw::test::ScratchDir() / "no-such-helper").string());
    const std::string library = CopyAs(kTestVstPlugin, "unprobed.so");
    EXPECT_FALSE(ClassifyPluginFile(library, {}).Found);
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
    const std::string stages =
        FormatVstProbeStage(TVstOpeningStage::Loading) + FormatVstProbeStage(TVstOpeningStage::Chunk);
    EXPECT_TRUE(ParseVstProbeReport(stages + good, read));
    EXPECT_EQ(LastVstProbeStage(stages + good), TVstOpeningStage::Chunk);
    const auto refusal = [](const std::string& reason) {
        return "SONWICK-VSTPROBE 1\nISVST 0\nISSYNTH 0\nISSYNTHCARD 0\nEDITORCHECKED 1\nREASON " + reason +
               "\nEND\n";
    };
    EXPECT_TRUE(ParseVstProbeReport(refusal("it claims a chunk of -3 bytes"), read));
    EXPECT_EQ(read.Reason, "it claims a chunk of -3 bytes");
    for (const std::string& bad :
         {std::string(), good.substr(0, good.size() - 4), "garbage\n" + good, "STEP nowhere\n" + good,
          good + FormatVstProbeStage(TVstOpeningStage::Editor), refusal("whatever"),
          refusal("it claims a chunk of many bytes"),
          std::string(
              "SONWICK-VSTPROBE 1\nISVST 2\nISSYNTH 0\nISSYNTHCARD 0\nEDITORCHECKED 1\nNAME x\nEND\n"),
          std::string("SONWICK-VSTPROBE 1\nISVST 1\nISSYNTH 0\nISSYNTHCARD 0\nNAME x\nEND\n")})
        EXPECT_FALSE(ParseVstProbeReport(bad, read)) << bad;
}

// The report is whole once its last line has come, whatever still holds the pipe open.
TEST(VstProbeReport, EndsWithItsLastLine) {
    TVstProbeReport report;
    report.IsVST = true;
    report.Name = "END";
    const std::string text = FormatVstProbeStage(TVstOpeningStage::Loading) + FormatVstProbeReport(report);
    EXPECT_TRUE(VstProbeReportEnded(text));
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, text.size() - 2, text.find("END") + 4})
        EXPECT_FALSE(VstProbeReportEnded(text.substr(0, cut))) << text.substr(0, cut);
}

} // namespace

// A program killed while its engine runs leaves the crash flag set: its next start asks the
// crash question once. Run with a real program that is killed with SIGKILL.
#include "base/folders.h"
#include "engine/engine_settings.h"
#include "support/test_env.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const std::string kQuestion =
    "ask: The program appears to have stalled or crashed during the previous session. If you suspect it's an "
    "audio or midi devices problem, please adjust the settings.\n\nClick Yes to configure the sound system.";

// Runs the session program in a mode; "wait" sessions are killed with SIGKILL once running.
// Returns the message boxes it showed.
std::vector<std::string> RunSession(const std::filesystem::path& program, const std::string& mode) {
    // The child's standard output becomes the write end of this pipe; the read end stays with the
    // test.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string path = program.string();
    // The argument array must end with a null pointer; posix_spawn takes char pointers without
    // const, hence the casts.
    std::vector<char*> args{const_cast<char*>(path.c_str()), const_cast<char*>(mode.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading starts: while it is open the
    // pipe has no end of file, and the loop below would hang after the child is gone.
    close(pipeEnds[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);
    FILE* output = fdopen(pipeEnds[0], "r");
    std::vector<std::string> boxes;
    std::string box;
    char line[4096];
    while (std::fgets(line, sizeof line, output)) {
        const std::string text(line);
        if (text == "running\n") {
            // The kill waits for this line, so the session has reported itself running before it
            // dies.
            if (mode == "wait")
                kill(child, SIGKILL);
            continue;
        }
        if (text == "---\n") {
            // A line of dashes closes one box. The newline before it belongs to the output, not to
            // the text, so "abc\n" is kept as "abc".
            boxes.push_back(box.substr(0, box.size() - 1));
            box.clear();
        } else {
            box += text;
        }
    }
    std::fclose(output);
    int status = 0;
    // Waiting comes after the output is read to its end; the other way round, a child blocked on a
    // full pipe would never exit.
    waitpid(child, &status, 0);
    if (mode == "wait")
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return boxes;
}

// Removes the engine settings file before each test, so that a test does not start from what an
// earlier one left there.
class CrashFlag : public testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        SetEngineConfigName();
        std::filesystem::remove(EngineSettingsFileName());
    }
    const std::filesystem::path session = ENGINE_SESSION_PROGRAM;
};

// The killed session asks nothing itself. The session after it asks and then exits normally, which
// is why the last one is silent again.
TEST_F(CrashFlag, AKilledSessionLeadsToTheQuestionExactlyOnceAtTheNextStart) {
    EXPECT_TRUE(RunSession(session, "exit").empty());
    EXPECT_TRUE(RunSession(session, "wait").empty());
    EXPECT_EQ(RunSession(session, "exit"), std::vector<std::string>{kQuestion});
    EXPECT_TRUE(RunSession(session, "exit").empty());
}

TEST_F(CrashFlag, EachProgramFileHasItsOwnFlag) {
    const std::filesystem::path copy = sw::test::ScratchDir() / "engine_session_copy";
    std::filesystem::copy_file(session, copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(RunSession(session, "wait").empty());
    // The copy runs between the kill and the next start of the original: it must neither ask nor
    // use up the question that still waits for the original.
    EXPECT_TRUE(RunSession(copy, "exit").empty());
    EXPECT_EQ(RunSession(session, "exit"), std::vector<std::string>{kQuestion});
}

} // namespace

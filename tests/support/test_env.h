#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace sw::test {

// Makes a private temporary folder with home/ and run/ inside, points SONWICK_HOME and
// XDG_RUNTIME_DIR at them and selects Qt's offscreen platform (or the one SONWICK_TEST_PLATFORM
// names). Removed again at exit. Emptied before every test, so that tests run in one process start
// as fresh as one test per process. The process and its children also get a /dev/shm of their
// own, empty at the start, and System V IPC of their own (an IPC namespace), so that the JACK
// servers and clients of test programs running in parallel never meet, nor meet any other process
// of the machine.
void PrepareTestEnvironment();

// Why this test process could not get a /dev/shm and System V IPC of its own, with what to do
// about it; empty when it has them.
const std::string& PrivateNamespacesError();

// Runs Reset before every test of this process, after the folders are emptied: for state that a
// library keeps for the whole process. Answers true, to be kept in a namespace-scope constant.
bool ResetBeforeEveryTest(std::function<void()> reset);

// The fresh program folder of this test process (SONWICK_HOME).
std::filesystem::path TestHome();

// A folder for scratch files of this test process, inside the private temporary folder.
std::filesystem::path ScratchDir();

// Where tests that render windows or pictures leave PNG files for a person to look at.
std::filesystem::path PictureOutputDir();

// What the file holds (a child's log, a file of /proc); empty when it cannot be read.
std::string FileText(const std::filesystem::path& file);

} // namespace sw::test

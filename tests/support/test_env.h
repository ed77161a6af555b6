#pragma once

#include <filesystem>

namespace sw::test {

// Makes a private temporary folder with home/ and run/ inside, points SONWICK_HOME and
// XDG_RUNTIME_DIR at them and selects Qt's offscreen platform. Removed again at exit.
void PrepareTestEnvironment();

// The fresh program folder of this test process (SONWICK_HOME).
std::filesystem::path TestHome();

// A folder for scratch files of this test process, inside the private temporary folder.
std::filesystem::path ScratchDir();

// Where tests that render windows or pictures leave PNG files for a person to look at.
std::filesystem::path PictureOutputDir();

} // namespace sw::test

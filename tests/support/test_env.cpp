#include "support/test_env.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace sw::test {

namespace {

std::filesystem::path gRoot;

void RemoveRoot() {
    std::error_code ec;
    if (!gRoot.empty())
        std::filesystem::remove_all(gRoot, ec);
}

} // namespace

void PrepareTestEnvironment() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sonwick-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary test folder");
    gRoot = tmpl;
    std::filesystem::create_directory(gRoot / "home");
    std::filesystem::create_directory(gRoot / "run");
    std::filesystem::create_directory(gRoot / "scratch");
    std::filesystem::permissions(gRoot / "run", std::filesystem::perms::owner_all);
    setenv("SONWICK_HOME", (gRoot / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (gRoot / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gRoot / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gRoot / "data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::atexit(RemoveRoot);
}

std::filesystem::path TestHome() {
    return gRoot / "home";
}

std::filesystem::path ScratchDir() {
    return gRoot / "scratch";
}

std::filesystem::path PictureOutputDir() {
#ifdef SW_TEST_OUTPUT_DIR
    std::filesystem::path dir = SW_TEST_OUTPUT_DIR;
#else
    std::filesystem::path dir = std::filesystem::current_path() / "test-pictures";
#endif
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace sw::test

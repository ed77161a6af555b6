#include "support/test_env.h"

#include "support/alsa_test_config.h"
#include "support/folder_remover.h"
#include "support/private_namespaces.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sw::test {

namespace {

std::filesystem::path gRoot;

void RemoveRoot() {
    std::error_code ec;
    if (!gRoot.empty())
        std::filesystem::remove_all(gRoot, ec);
}

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// The variables this environment sets, and HOME: a test may change them for its own run.
constexpr const char* kVariables[] = {"SONWICK_HOME",     "XDG_RUNTIME_DIR",     "XDG_CONFIG_HOME",
                                      "XDG_DATA_HOME",    "QT_QPA_PLATFORM",     "HOME",
                                      "ALSA_CONFIG_PATH", "JACK_DEFAULT_SERVER", "JACK_NO_START_SERVER"};

// Every test starts as a fresh process would: empty home/, run/ and scratch/ folders, no
// config/ or data/, and the variables as the environment set them. The folders keep their
// names, as the program's folder globals hold them.
class FreshFoldersPerTest : public testing::EmptyTestEventListener {
public:
    FreshFoldersPerTest() {
        for (const char* name : kVariables)
            if (const char* value = std::getenv(name))
                variables_.emplace_back(name, value);
    }

private:
    void OnTestStart(const testing::TestInfo&) override {
        for (const char* name : kVariables)
            unsetenv(name);
        for (const auto& [name, value] : variables_)
            setenv(name.c_str(), value.c_str(), 1);
        for (const char* kept : {"home", "run", "scratch"}) {
            std::filesystem::permissions(gRoot / kept, std::filesystem::perms::owner_all);
            for (const auto& entry : std::filesystem::directory_iterator(gRoot / kept))
                std::filesystem::remove_all(entry.path());
        }
        for (const char* made : {"config", "data"})
            std::filesystem::remove_all(gRoot / made);
        for (const auto& reset : Resets())
            reset();
    }

    std::vector<std::pair<std::string, std::string>> variables_;
};

// JACK keeps what its servers and clients share in /dev/shm under names that do not tell servers
// apart: the machine-wide registry of its segments and servers, and each client's socket for its
// server's notices, named after the client alone. Test programs run in parallel, each with a server
// of its own and clients of the same names (the driver's, the tests' probes): one program's client
// took over the socket path another's server was about to reach, or removed it as it closed, and
// about one open in twenty failed while two programs opened clients. A mount of /dev/shm seen only
// by this process and its children gives each test program a JACK of its own; it goes when they
// have all ended. JACK's registry is also guarded by a System V semaphore of one fixed key, which
// every process of the machine shares: a test program whose server or client waited for it while
// another program held it, or while a process that died holding it had not given it back, stalled
// until it was killed. An IPC namespace of this process's own gives each test program a semaphore
// of its own. A test program that a test runs as its helper shares the namespaces of its test.
std::string EnterOwnNamespaces() {
    constexpr char kMadeBy[] = "SONWICK_TEST_NAMESPACES_MADE";
    if (const char* made = std::getenv(kMadeBy); made != nullptr && *made != 0)
        return {};
    if (std::string failure = EnterPrivateNamespaces(UserInside::Itself); !failure.empty())
        return failure;
    if (mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        return std::string("cannot mount a tmpfs on /dev/shm: ") + std::strerror(errno);
    // A user other than root mounted it inside a user namespace of its own, as itself; the
    // capabilities that came with the namespace would let it pass over its own files' permissions.
    if (getuid() != 0)
        DropCapabilities();
    setenv(kMadeBy, "1", 1);
    return {};
}

std::string gPrivateNamespacesError = "the test environment was not prepared";

} // namespace

const std::string& PrivateNamespacesError() {
    return gPrivateNamespacesError;
}

void PrepareTestEnvironment() {
    // First, while the process has only its main thread: a thread keeps the namespaces it started
    // with.
    gPrivateNamespacesError = EnterOwnNamespaces();
    std::string tmpl = (std::filesystem::temp_directory_path() / "sonwick-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary test folder");
    gRoot = tmpl;
    // Removed at a normal exit below, and by another process when this one is killed or crashes.
    RemoveWhenThisProcessEnds(gRoot);
    std::filesystem::create_directory(gRoot / "home");
    std::filesystem::create_directory(gRoot / "run");
    std::filesystem::create_directory(gRoot / "scratch");
    std::filesystem::permissions(gRoot / "run", std::filesystem::perms::owner_all);
    setenv("SONWICK_HOME", (gRoot / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (gRoot / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gRoot / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (gRoot / "data").c_str(), 1);
    // A test that must see a real window system runs itself again on xcb (support/xvfb_run.h).
    const char* platform = std::getenv("SONWICK_TEST_PLATFORM");
    setenv("QT_QPA_PLATFORM", platform != nullptr && *platform != 0 ? platform : "offscreen", 1);
    // Sound goes to ALSA's null device, and JACK clients reach only servers that tests start
    // themselves (a server of this name never runs): no test plays on the machine's sound card.
    std::ofstream(gRoot / "alsa.conf") << AlsaConfigText({});
    setenv("ALSA_CONFIG_PATH", (gRoot / "alsa.conf").c_str(), 1);
    setenv("JACK_DEFAULT_SERVER", ("sonwick-test-no-server-" + std::to_string(getpid())).c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    std::atexit(RemoveRoot);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersPerTest);
}

bool ResetBeforeEveryTest(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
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

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace sw::test

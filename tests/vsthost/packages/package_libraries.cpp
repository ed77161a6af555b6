#include "package_libraries.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <system_error>

namespace fs = std::filesystem;

// From the file list dpkg keeps for the package (what `dpkg -L` prints). Read directly: every
// test process lists both packages before its first case, and starting dpkg for that cost more
// than many a case.
std::vector<std::string> PackageLibraries(const std::string& package) {
    const fs::path info = "/var/lib/dpkg/info";
    std::ifstream list(info / (package + ".list"));
    std::error_code error;
    if (!list.is_open())
        for (const fs::directory_entry& entry : fs::directory_iterator(info, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(package + ":", 0) == 0 && entry.path().extension() == ".list") {
                list.open(entry.path());
                break;
            }
        }
    std::vector<std::string> libraries;
    std::string path;
    while (std::getline(list, path))
        if (path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0 && fs::is_regular_file(path))
            libraries.push_back(path);
    return libraries;
}

bool IsLspCoreLibrary(const std::string& path) {
    return fs::path(path).filename().string().rfind("lsp-plugins-vst2-", 0) == 0;
}

namespace {

// The LSP core library keeps allocations in its own globals and never frees them; unloaded after
// every case, they would be reported as leaks although they are that library's, not the host's.
// Held loaded for the whole process, whichever case loads an LSP plug-in first, they stay
// reachable, and every other allocation, the host's included, stays leak-checked. A missing
// package is reported by the test that checks both are installed.
class HeldLspCoreLibrary : public ::testing::Environment {
public:
    void SetUp() override {
        for (const std::string& path : PackageLibraries("lsp-plugins-vst")) {
            if (IsLspCoreLibrary(path)) {
                ASSERT_NE(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr) << dlerror();
            }
        }
    }
};

[[maybe_unused]] ::testing::Environment* const kHeldLspCoreLibrary =
    ::testing::AddGlobalTestEnvironment(new HeldLspCoreLibrary);

} // namespace

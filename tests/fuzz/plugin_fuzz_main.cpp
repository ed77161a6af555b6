// One reader of the plug-in model's stored data on any bytes (the target is chosen when the
// program is built: SW_PLUGIN_FUZZ_TARGET). Aborts on any broken check, which libFuzzer reports
// as a crash with the input that caused it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/postback.h"
#include "fuzz_seeds.h"
#include "plugin/params_info_manager.h"
#include "plugin_fuzz.h"

namespace {
const sw::fuzz::PluginTarget* gTarget = nullptr;
std::filesystem::path gFolder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gTarget = sw::fuzz::FindPluginTarget(SW_PLUGIN_FUZZ_TARGET);
    if (!gTarget) {
        std::abort();
    }
    // Files an input is written to live in memory when the system offers a memory folder.
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const auto root =
        std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
    std::string pattern = (root / "sonwick-fuzz-XXXXXX").string();
    gFolder = ::mkdtemp(pattern.data());
    InitPostbackWindow();
    CreateParamsInfoManager();
    sw::fuzz::WriteSeeds(*argc, *argv, gTarget->Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto problems = sw::fuzz::RunPluginInput(*gTarget, data, size, gFolder);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "%s: %s\n", gTarget->Name, problem.c_str());
    }
    if (!problems.empty()) {
        std::abort();
    }
    return 0;
}

/*
 * Writes seed files into a fuzz target's corpus folder, and any bytes into a named file.
 */
#include "fuzz_seeds.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace sw::fuzz {

void WriteSeeds(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds) {
    for (int i = 1; i < argc; ++i) {
        // Arguments with a leading dash are options; the first one without is taken as the corpus
        // folder.
        if (std::string_view(argv[i]).starts_with("-")) {
            continue;
        }
        // With an error code a missing or unreadable folder counts as "no" instead of throwing.
        std::error_code ec;
        if (fs::is_directory(argv[i], ec) && fs::is_empty(argv[i], ec)) {
            for (size_t s = 0; s < seeds.size(); ++s) {
                WriteFile((fs::path(argv[i]) / ("seed" + std::to_string(s))).string(), seeds[s].data(),
                          seeds[s].size());
            }
        }
        return;
    }
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace sw::fuzz

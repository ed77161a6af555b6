#pragma once

#include <fstream>
#include <string>

// Opens a file of the golden folder beside these tests, written by the scripts there.
inline std::ifstream OpenGoldenFile(const std::string& name) {
    return std::ifstream(std::string(SW_DSP_GOLDEN_DIR) + "/" + name);
}

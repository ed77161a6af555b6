#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The seeds of a fuzz target: written into an empty corpus folder when the target starts.
namespace sw::fuzz {

// Writes the seeds into the first corpus folder named on the command line when it is empty.
void WriteSeeds(int argc, char** argv, const std::vector<std::vector<uint8_t>>& seeds);

void WriteFile(const std::string& name, const uint8_t* data, size_t size);

} // namespace sw::fuzz

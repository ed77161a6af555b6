#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A bank of the older synth-card format (".pch"), read only: a bank name and presets of integer
// values, little-endian.
struct TSynthCardPreset {
    std::string Name;
    std::vector<int32_t> Values; // the values after the skipped ones
};

class TSynthCardFile {
public:
    // Reads the file named by FileName. False, changing nothing, when the file does not exist or
    // is no synth-card bank; throws EDamagedData, changing nothing, when its counts do not fit
    // the file, and EStreamError when it cannot be read.
    bool Load();

    int32_t SkipCount = 0; // the first values of every preset that are read and dropped
    std::string FileName;
    std::string BankName;
    std::vector<TSynthCardPreset> Presets;
};

#pragma once

#include <string>

// A free name in the audio temporary folder, taken with a prefix of the work it serves; the file
// of that name is deleted again when the scope ends, however the work ended.
class TTempWave {
public:
    explicit TTempWave(const std::string& prefix = "temp");
    ~TTempWave();
    TTempWave(const TTempWave&) = delete;
    TTempWave& operator=(const TTempWave&) = delete;

    const std::string name;
};

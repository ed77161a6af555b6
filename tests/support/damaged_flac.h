#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// Writes a FLAC file of two seconds of noise at name whose frames after the first four kilobytes
// are overwritten, so that its decoder loses its way; false when sox is not installed.
inline bool WriteDamagedFlac(const std::string& name) {
    if (std::system(("sox -D -r 8000 -c 1 -n -b 16 '" + name + "' synth 2 noise 2>/dev/null").c_str()) != 0)
        return false;
    std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096);
    for (int i = 0; i < 8000; ++i)
        file.put(char(i * 7919 >> 3));
    return true;
}

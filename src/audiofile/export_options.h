#pragma once

#include <string>

#include "audiofile/audio_format.h"

// What the Save Audio File dialog asks for an export or a save through an encoder.
struct RExportOptions {
    std::string FileName;
    TAudioFormat Format;
    // "Whole Wave" rather than "Marked Selection"; kept, while the whole document is always written.
    bool WholeWave = true;
    bool Normalize = true;
    // "Force compression routines to use all data": the encoders' last short chunk goes in too.
    bool ForceAllData = true;
};
